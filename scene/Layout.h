#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_set>

#include "game/ScreenShape.h"
#include "platform/base/Math.h"

namespace plk {

class Scene;

// Where one object of a screen sits and how it looks, as its screen's layout file gives it.
struct Look {
  Vec2 position{0, 0};
  Vec2 size{0, 0};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchor{0.5f, 0.5f};
  float fontSize = 0;
  float radius = 0;
  float outline = 0;
  // Between the rows of a list.
  float gap = 0;
  // The most a text grows with the player's text size, where the box it sits in cannot grow (a bar).
  float textGrowth = 3;
  // A colour of the theme by name, "" for none; `alpha` scales its opacity.
  std::string colour;
  float alpha = 1;
  // Which of the keys above the file gave (the bits of `Key`), so a builder can tell a default from a
  // value.
  unsigned given = 0;

  enum Key : unsigned {
    kPosition = 1,
    kSize = 2,
    kPivot = 4,
    kAnchor = 8,
    kFontSize = 16,
    kRadius = 32,
    kOutline = 64,
    kColour = 128,
    kAlpha = 256,
    kGap = 512,
    kTextGrowth = 1024
  };
  bool Has(Key key) const { return (given & key) != 0; }
};

// The layout files of data/layout/, one per screen or window: each a tree of the objects its builder
// makes, by name, with their looks for ordinary screens and a "tall" override where the tall screen
// differs. Builders look entries up by the object's path under the screen's top object.
class Layout {
 public:
  struct File {
    std::string path;
    // By the object's path under the top of the screen, "Sheet/Title".
    std::map<std::string, Shaped<Look>, std::less<>> entries;
  };

  // Reads every *.json of `folder`; `colours` are the names a "colour" may take. On failure `error` is
  // one line naming the file, the entry and the fault.
  bool Load(const std::string& folder, const std::map<std::string, Color, std::less<>>& colours,
            std::string& error);

  // The entry at `path` of the file named `file` (its name without ".json"); null when there is none,
  // which is noted for Fault().
  const Shaped<Look>* Find(std::string_view file, std::string_view path) const;

  // The first entry asked for that does not exist, else the first entry that no builder asked for
  // since ForgetAsked(); "" when neither.
  std::string Fault() const;
  void ForgetAsked() const;

  // The scene being built to check the layout (CheckLayout), whose templates are built at once too.
  mutable const Scene* checking = nullptr;

 private:
  std::string _folder;
  std::map<std::string, File, std::less<>> _files;
  // What the builders asked for, kept to find stale and missing entries. Builders run on the main
  // thread only. By entry: a channel's thousands of panels ask for the same few.
  mutable std::unordered_set<const Shaped<Look>*> _asked;
  mutable std::string _missing;
};

}  // namespace plk
