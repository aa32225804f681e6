#include "platform/desktop/DesktopMotion.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/TempDir.h"

namespace plk {
namespace {

// The desktop's switch, from a schema of our own in a private directory (no desktop's settings are read
// or changed): off means reduced motion, and a change is seen at the next look.
TEST(DesktopMotionTest, FollowsTheDesktopsAnimationSwitch) {
  TempDir schemas("desktop-motion");
  std::ofstream(schemas.File("org.gnome.desktop.interface.gschema.xml"))
      << R"(<schemalist><schema id="org.gnome.desktop.interface" path="/org/gnome/desktop/interface/">)"
         R"(<key name="enable-animations" type="b"><default>false</default></key></schema></schemalist>)";
  const std::string compile = "glib-compile-schemas " + schemas.path.string() + " 2>/dev/null";
  if (std::system(compile.c_str()) != 0) GTEST_SKIP() << "glib-compile-schemas is not installed";
  // Only this directory, and settings kept in memory: read before the first look, once per process.
  ::setenv("GSETTINGS_SCHEMA_DIR", schemas.path.c_str(), 1);
  ::setenv("XDG_DATA_DIRS", schemas.path.c_str(), 1);
  ::setenv("GSETTINGS_BACKEND", "memory", 1);
  EXPECT_TRUE(DesktopPrefersReducedMotion());
  GSettings* settings = g_settings_new("org.gnome.desktop.interface");
  g_settings_set_boolean(settings, "enable-animations", TRUE);
  g_object_unref(settings);
  EXPECT_FALSE(DesktopPrefersReducedMotion());
}

}  // namespace
}  // namespace plk
