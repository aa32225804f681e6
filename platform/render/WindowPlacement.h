#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace plk {

class Log;

// Where the window opens and what it remembers between runs: a place per display (its size, position and
// full-screen state), kept in a small JSON file of the configuration folder. Plain data, so the choice
// can be tested without a display.
class WindowPlacement {
 public:
  struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool Contains(const Rect& r) const {
      return r.x >= x && r.y >= y && r.x + r.w <= x + w && r.y + r.h <= y + h;
    }
    bool operator==(const Rect&) const = default;
  };
  struct Display {
    // Names the display with its size ("HDMI-1 1920x1080"), so a display that changed is a new one.
    std::string key;
    Rect bounds;
    // The bounds less the desktop's panels and docks.
    Rect usable;
  };
  struct Place {
    Rect rect;  // the window's inside, without the desktop's frame
    bool fullscreen = false;
    bool operator==(const Place&) const = default;
  };

  // Room left for the desktop's frame: a title bar above the window, a border below.
  static constexpr int kTitleRoom = 40;
  static constexpr int kBottomRoom = 8;
  static constexpr int kSideRoom = 8;
  // The smallest window a remembered place may give.
  static constexpr int kSmallest = 180;

  // The largest window of the logical canvas's shape that fits the usable area with the frame's room,
  // centred across and resting on the bottom room.
  static Rect Fit(const Rect& usable, int logicalWidth, int logicalHeight);

  // Reads the remembered places; a missing file is none, a damaged one is ignored with one log line.
  void Load(const std::string& path, Log& log);
  // Writes them back (crash-safe); false with a message.
  bool Save(const std::string& path, std::string& error) const;

  // The place to open at: the one remembered for the display used last, when that display is still
  // there and the place still lies wholly on it; else the first display's, likewise; else the fitting
  // place on the first display. The display it is on goes to `displayIndex`.
  Place Choose(const std::vector<Display>& displays, int logicalWidth, int logicalHeight,
               int& displayIndex) const;
  // Remembers where the window was on that display when the game ended.
  void Remember(const std::string& displayKey, const Place& place);

  const std::map<std::string, Place>& Places() const { return _places; }
  const std::string& LastDisplay() const { return _last; }

 private:
  std::map<std::string, Place> _places;
  std::string _last;
};

}  // namespace plk
