#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

namespace plk {

class Scene;

// Scripted input for headless and windowed runs: one event per line, "<frame> tap <x> <y>",
// "<frame> click <object>", "<frame> drag <x1> <y1> <x2> <y2> <frames>", "<frame> text <utf-8>",
// "<frame> key <name>" (pressed), "<frame> release <name>" (let go), "<frame> set <Component.field> <number>"
// and "<frame> reload" (the scene is rebuilt from the saved state after that frame, as a change of language
// does). Frames count from 0; coordinates are logical screen pixels, origin top-left, y down.
class InputScript {
 public:
  struct Event {
    enum class Kind { Tap, Click, Drag, Text, Key, Release, Set, Reload };
    long frame = 0;
    Kind kind = Kind::Tap;
    Vec2 from;
    Vec2 to;
    long frames = 1;
    std::string text;  // object, typed text, key name or field
    double number = 0;
    int line = 0;
  };
  // Sets a named field to a number; false when there is no such field.
  using Setter = std::function<bool(const std::string& field, double value)>;

  static std::optional<InputScript> Parse(std::string_view text, std::string& error);
  static std::optional<InputScript> Load(const std::string& path, std::string& error);

  // Delivers the events of `frame` (and the moves of drags in progress) to the scene; false with a
  // message naming the line when one cannot be carried out (an unknown object or field).
  bool Apply(long frame, Scene& scene, const Setter& set, std::string& error) const;
  long LastFrame() const;
  const std::vector<Event>& Events() const { return _events; }

 private:
  std::vector<Event> _events;
};

}  // namespace plk
