#pragma once

namespace plk {

// Whether the desktop asks applications to animate less: GNOME's (and most GSettings desktops')
// org.gnome.desktop.interface enable-animations switched off. False where the setting is not installed.
bool DesktopPrefersReducedMotion();

}  // namespace plk
