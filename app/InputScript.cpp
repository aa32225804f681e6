/*
 * Turns a text script into a list of input events and plays them into a scene, one frame at a
 * time. Parse checks the shape of every line up front, so a malformed script is refused before
 * anything is played, while object and field names are looked up only when their frame comes.
 * Apply changes nothing in the list and works out a drag's progress from the frame number alone.
 * The caller must therefore pass each frame number once and in turn: a skipped one loses its
 * events.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/base/FileSystem.h"
#include "platform/base/Utf8.h"
#include "platform/core/DrawList.h"
#include "platform/core/Scene.h"

namespace plk {

namespace {
// Succeeds only when the whole word is the number: from_chars stops at the first character it
// cannot use, so "12x", or "1.5" read into a whole number, leaves ptr short of the end.
template <typename T>
bool Number(std::string_view word, T& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  // from_chars accepts "inf" and "nan" for floating-point types; neither may pass as a coordinate
  // or a field value.
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(out)) return false;
  return ec == std::errc() && ptr == end;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The rest of the line after the first `n` words, for typed text with spaces.
std::string_view After(std::string_view line, int n) {
  // With n = 2, "5 text  hi" (two blanks) gives " hi": the first blank ends the word "text", the
  // second belongs to what is typed.
  std::size_t i = 0;
  for (int w = 0; w < n; ++w) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
  }
  if (i < line.size()) ++i;  // the one separating blank
  return line.substr(std::min(i, line.size()));
}

// The names the window gives the keys the game answers to, and the wheel's two directions.
bool KnownKey(std::string_view name) {
  // Compared exactly, case included. Parse's failure message spells out the same names, so a key
  // added here belongs there too.
  static constexpr std::string_view kKeys[] = {"Backspace",
                                               "Return",
                                               "Enter",
                                               "Escape",
                                               "Up",
                                               "Down",
                                               "PageUp",
                                               "PageDown",
                                               "Space",
                                               "WheelUp",
                                               "WheelDown",
                                               "1",
                                               "2",
                                               "3",
                                               "4",
                                               "5",
                                               "Tab",
                                               "ShiftTab",
                                               "Left",
                                               "Right",
                                               "PadA",
                                               "PadStart",
                                               "PadLeftShoulder",
                                               "PadRightShoulder"};
  for (std::string_view key : kKeys)
    if (key == name) return true;
  return false;
}

// Searches depth first in child order, a parent before its children, and the first match wins; the
// root itself is never matched. The name may be an object's own or its whole Path(). For "Menu/Ok"
// and an object "Ok", the character at 7 - 2 - 1 = 4 is the slash, and only then is the path built
// and compared.
GameObject* FindByName(GameObject& root, std::string_view name) {
  for (const auto& child : root.Children()) {
    // This passes over the whole subtree, so an inactive object earlier in the tree does not hide
    // an active one of the same name.
    if (!child->ActiveInHierarchy()) continue;
    // A path ends with the object's own name: only those are worth spelling out.
    const std::string& own = child->name;
    if (own == name || (name.size() > own.size() && name.ends_with(own) &&
                        name[name.size() - own.size() - 1] == '/' && child->Path() == name))
      return child.get();
    if (GameObject* found = FindByName(*child, name)) return found;
  }
  return nullptr;
}
}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string& error) {
  InputScript script;
  int lineNumber = 0;
  std::size_t pos = 0;
  // The last line sets pos to size + 1, which ends the loop; stopping at size would read an empty
  // line there forever. Text that ends in a newline yields one more empty line, skipped like other
  // blank ones.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? text.size() - pos : end - pos);
    pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto words = Words(line);
    // A "#" starts a comment only as the first thing on a line. After a tap or a key it counts as
    // extra words, and the line fails.
    if (words.empty() || words[0].starts_with("#")) continue;
    auto fail = [&](const std::string& why) {
      error = "input line " + std::to_string(lineNumber) + ": " + why + " (\"" + std::string(line) + "\")";
      return std::nullopt;
    };
    Event e;
    e.line = lineNumber;
    if (!Number(words[0], e.frame) || e.frame < 0) return fail("expected a frame number of at least 0 first");
    if (words.size() < 2) return fail("expected an event after the frame number");
    std::string_view kind = words[1];
    auto coords = [&](std::size_t first, std::size_t count, float* out) {
      if (words.size() < first + count) return false;
      for (std::size_t k = 0; k < count; ++k)
        if (!Number(words[first + k], out[k])) return false;
      return true;
    };
    if (kind == "tap") {
      float xy[2];
      if (words.size() != 4 || !coords(2, 2, xy)) return fail("tap needs <x> <y>");
      e.kind = Event::Kind::Tap;
      e.from = {xy[0], xy[1]};
    } else if (kind == "click") {
      if (words.size() != 3) return fail("click needs one object name");
      e.kind = Event::Kind::Click;
      e.text = std::string(words[2]);
    } else if (kind == "drag") {
      float v[4];
      if (words.size() != 7 || !coords(2, 4, v) || !Number(words[6], e.frames) || e.frames < 1)
        return fail("drag needs <x1> <y1> <x2> <y2> <frames of at least 1>");
      e.kind = Event::Kind::Drag;
      e.from = {v[0], v[1]};
      e.to = {v[2], v[3]};
    } else if (kind == "text") {
      e.kind = Event::Kind::Text;
      e.text = std::string(After(line, 2));
      if (e.text.empty() || !Utf8Valid(e.text)) return fail("text needs UTF-8 text");
    } else if (kind == "key" || kind == "release") {
      if (words.size() != 3 || !KnownKey(words[2]))
        return fail(std::string(kind) +
                    " needs one of Backspace, Return, Enter, Escape, Up, Down, Left, Right, PageUp, "
                    "PageDown, Space, Tab, ShiftTab, WheelUp, WheelDown, 1 to 5, PadA, PadStart, "
                    "PadLeftShoulder, PadRightShoulder");
      e.kind = kind == "key" ? Event::Kind::Key : Event::Kind::Release;
      e.text = std::string(words[2]);
    } else if (kind == "reload") {
      if (words.size() != 2) return fail("reload takes nothing more");
      e.kind = Event::Kind::Reload;
    } else if (kind == "set") {
      if (words.size() != 4 || !Number(words[3], e.number))
        return fail("set needs <Component.field> <number>");
      e.kind = Event::Kind::Set;
      e.text = std::string(words[2]);
    } else {
      return fail("unknown event \"" + std::string(kind) + "\"");
    }
    script._events.push_back(std::move(e));
  }
  // Apply delivers in list order, so events of the same frame must keep the order of their lines,
  // such as a click on a field and then the text for it.
  std::stable_sort(script._events.begin(), script._events.end(),
                   [](const Event& a, const Event& b) { return a.frame < b.frame; });
  return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
  auto text = files::Read(path, error);
  if (!text) return std::nullopt;
  auto script = Parse(*text, error);
  if (!script) error = path + ": " + error;
  return script;
}

// Gives -1 for an empty script. A drag at frame 10 over 5 frames ends at 15, and an early long
// drag can outlast events that start later, so every event is looked at.
long InputScript::LastFrame() const {
  long last = -1;
  for (const Event& e : _events)
    last = std::max(last, e.frame + (e.kind == Event::Kind::Drag ? e.frames : 0));
  return last;
}

bool InputScript::Apply(long frame, Scene& scene, const Setter& set, std::string& error) const {
  for (const Event& e : _events) {
    // A drag takes frames + 1 calls: the press on its own frame, then the moves. From x = 0 to 100
    // over 4 frames, starting at 10, it presses at 10, moves to 25 at 11 and reaches 100 at 14,
    // where it also lets go. Having started earlier, it sorts ahead of the events that begin in
    // the current frame.
    if (e.kind == Event::Kind::Drag && frame > e.frame && frame <= e.frame + e.frames) {
      float t = static_cast<float>(frame - e.frame) / static_cast<float>(e.frames);
      Vec2 at = e.from + (e.to - e.from) * t;
      scene.PointerMove(at);
      if (frame == e.frame + e.frames) scene.PointerUp(e.to);
      continue;
    }
    if (e.frame != frame) continue;
    auto fail = [&](const std::string& why) {
      error = "input line " + std::to_string(e.line) + ": " + why;
      return false;
    };
    switch (e.kind) {
      case Event::Kind::Tap:
        scene.Tap(e.from);
        break;
      case Event::Kind::Click: {
        GameObject* target = FindByName(scene.Root(), e.text);
        if (!target) return fail("no active object named \"" + e.text + "\"");
        // Only a position is handed on, not the object: the click becomes a tap at the centre of
        // where the target is on this frame.
        scene.Tap(ScreenRectOf(scene, *target).Center());
        break;
      }
      case Event::Kind::Drag:
        scene.PointerDown(e.from);
        break;
      case Event::Kind::Text:
        scene.TypeText(e.text);
        break;
      case Event::Kind::Key:
        scene.Key(e.text);
        break;
      case Event::Kind::Release:
        scene.KeyUp(e.text);
        break;
      case Event::Kind::Set:
        // An empty Setter is tested first, because calling one throws.
        if (!set || !set(e.text, e.number)) return fail("cannot set \"" + e.text + "\"");
        break;
      case Event::Kind::Reload:
        // Only a request: Game::Frame rebuilds the scene after its step, so later events of this
        // frame still reach the present one.
        scene.RequestReload();
        break;
    }
  }
  return true;
}

}  // namespace plk
