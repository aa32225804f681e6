#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/base/Luminance.h"
#include "platform/core/Animator.h"
#include "platform/core/DrawList.h"
#include "platform/core/Image.h"
#include "platform/core/RawImage.h"
#include "platform/core/Text.h"
#include "shop/DealsContainer.h"
#include "tests/support/GameFixture.h"
#include "tests/support/ScreenPicture.h"
#include "ui/AchievementToast.h"

namespace plk {
namespace {

constexpr Color kScreenBackground{0, 0, 0, 255};

// One screen of the game as a player opens it: a page of the bottom bar or a window over the feed.
struct Screen {
  std::string name;
  // The object whose texts and icons are on view (the window; for a page, everything but the windows).
  std::string scope;
  std::function<void()> open;
};

// Whether `path` lies in `scope` ("" is everything).
bool Within(const std::string& path, const std::string& scope) {
  return scope.empty() || path == scope || path.starts_with(scope + "/");
}

RectF Intersection(RectF a, RectF b) {
  float x0 = std::max(a.x, b.x);
  float y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w);
  float y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

bool Contains(RectF r, Vec2 p) {
  return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

// What the item at `index` is drawn on, laid together from every fill drawn before it under its
// centre; `overClip` tells that a picture (a clip, the camera) shows there.
Color BackingOf(const std::vector<DrawItem>& items, std::size_t index, bool& overClip, bool bottom = false) {
  const DrawItem& item = items[index];
  Vec2 centre{item.rect.x + item.rect.w / 2, item.rect.y + item.rect.h / 2};
  Color under = kScreenBackground;
  overClip = false;
  for (std::size_t i = 0; i < index; ++i) {
    const DrawItem& below = items[i];
    if (!Contains(below.rect, centre) || !Contains(below.clip, centre)) continue;
    float alpha = below.alpha * (below.dimmed ? 0.45f : 1.f);
    if (below.kind == DrawItem::Kind::RawImage) {
      const auto& raw = static_cast<const RawImage&>(*below.component);
      if (raw.texture && raw.color.a * alpha > 128) overClip = true;
      if (!raw.texture) under = Over(raw.color.WithAlpha(alpha), under);
      continue;
    }
    if (below.kind != DrawItem::Kind::Image) continue;
    const auto& image = static_cast<const Image&>(*below.component);
    if (!image.sprite.empty() || image.outlineWidth > 0) continue;
    Color fill = bottom && image.gradientBottom ? *image.gradientBottom : image.color;
    if (fill.a == 0) continue;
    under = Over(fill.WithAlpha(alpha), under);
    // A fill over a clip hides it where it is opaque enough to hold the ratio on its own.
    if (fill.a * alpha > 200) overClip = false;
  }
  return under;
}

// Whether something drawn later covers the whole of the item at `index`: an opaque page over another, or
// the dimmed backdrop of a window (what lies under a window is not what the player reads then).
bool Hidden(const std::vector<DrawItem>& items, std::size_t index) {
  const RectF r = items[index].rect;
  for (std::size_t i = index + 1; i < items.size(); ++i) {
    const DrawItem& above = items[i];
    const RectF a = above.rect;
    if (!(a.x <= r.x && a.y <= r.y && a.x + a.w >= r.x + r.w && a.y + a.h >= r.y + r.h)) continue;
    if (above.alpha < 0.99f || above.dimmed) continue;
    if (above.kind == DrawItem::Kind::RawImage) {
      const auto& raw = static_cast<const RawImage&>(*above.component);
      if (raw.color.a == 255 && (!raw.texture || raw.texture->opaque)) return true;
    } else if (above.kind == DrawItem::Kind::Image) {
      const auto& image = static_cast<const Image&>(*above.component);
      if (image.sprite.empty() && image.outlineWidth <= 0 && image.color.a >= 128 && image.cornerRadius <= 0)
        return true;
    }
  }
  return false;
}

struct Finding {
  std::string what;
  double ratio;
  double needed;
};

std::string Hex(Color c) {
  char s[8];
  std::snprintf(s, sizeof s, "#%02X%02X%02X", c.r, c.g, c.b);
  return s;
}

// Every text and tinted icon on view, in its colour against what the builders laid under it.
std::vector<Finding> ThemePairs(Scene& scene, const std::string& scope, const std::string& outside) {
  std::vector<Finding> failed;
  std::vector<DrawItem> items = BuildDrawList(scene);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    const std::string path = item.object->Path();
    if (!Within(path, scope) || (!outside.empty() && Within(path, outside))) continue;
    if (item.dimmed || item.alpha < 0.99f || item.rect.w < 1 || item.rect.h < 1 || Hidden(items, i)) continue;
    Color colour;
    double needed = kLargeContrast;
    bool shadowed = false;
    if (item.kind == DrawItem::Kind::Text) {
      const auto& text = static_cast<const Text&>(*item.component);
      if (text.text.empty() || text.color.a == 0) continue;
      colour = text.color;
      needed = RequiredContrast(text.fontSize * item.scale * 1080.f / scene.screen.width);
      shadowed = text.shadow;
    } else if (item.kind == DrawItem::Kind::Image) {
      const auto& image = static_cast<const Image&>(*item.component);
      // Pictures drawn in white keep their own colours; a tinted one is a one-colour icon.
      if (image.sprite.empty() || image.color.a < 250 || image.color == Color::Rgb(0xFFFFFF)) continue;
      colour = image.color;
    } else {
      continue;
    }
    bool overClip = false;
    Color top = BackingOf(items, i, overClip);
    Color bottom = BackingOf(items, i, overClip, true);
    // Over a clip only an outline holds the ratio, against any picture.
    if (overClip) {
      if (!shadowed)
        failed.push_back({path + " " + Hex(colour) + " over a clip without an outline", 1, needed});
      continue;
    }
    Color shown = Over(colour, top);
    double ratio = std::min(ContrastRatio(shown, top), ContrastRatio(Over(colour, bottom), bottom));
    if (ratio + 1e-6 < needed)
      failed.push_back({path + " " + Hex(colour) + " on " + Hex(top), ratio, needed});
  }
  return failed;
}

// The same over the drawn picture: each text's glyph pixels against what lies two pixels from them,
// which counts shadows and outlines, and a clip or a gradient under the text as drawn.
std::vector<Finding> DrawnPairs(Scene& scene, ScreenPicture& screen, const std::string& scope,
                                const std::string& outside) {
  std::vector<Finding> failed;
  std::vector<DrawItem> items = BuildDrawList(scene);
  std::vector<Text*> hidden;
  std::vector<std::uint8_t> alphas;
  const Texture with = screen.Take(scene);
  for (const DrawItem& item : items)
    if (item.kind == DrawItem::Kind::Text) {
      auto* text = const_cast<Text*>(static_cast<const Text*>(item.component));
      hidden.push_back(text);
      alphas.push_back(text->color.a);
      text->color.a = 0;
    }
  const Texture without = screen.Take(scene);
  for (std::size_t i = 0; i < hidden.size(); ++i) hidden[i]->color.a = alphas[i];
  if (with.width == 0 || with.width != without.width) {
    failed.push_back({"no picture", 0, 0});
    return failed;
  }
  const int w = with.width;
  const int h = with.height;
  auto at = [&](const Texture& t, int x, int y) {
    const std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
    return Color{p[0], p[1], p[2], 255};
  };
  auto distance = [](Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    if (item.kind != DrawItem::Kind::Text || Hidden(items, i)) continue;
    const auto& text = static_cast<const Text&>(*item.component);
    const std::string path = item.object->Path();
    if (!Within(path, scope) || (!outside.empty() && Within(path, outside))) continue;
    if (item.dimmed || item.alpha < 0.99f || text.text.empty() || text.color.a < 250) continue;
    const RectF r = Intersection(item.rect, item.clip);
    const int x0 = std::max(2, static_cast<int>(r.x));
    const int y0 = std::max(2, static_cast<int>(r.y));
    const int x1 = std::min(w - 2, static_cast<int>(r.x + r.w));
    const int y1 = std::min(h - 2, static_cast<int>(r.y + r.h));
    if (x1 - x0 < 4 || y1 - y0 < 4) continue;
    // Glyph pixels: drawn in the text's own colour where the picture without texts differs, outside
    // the boxes of neighbouring texts in other colours (whose anti-aliased edges may pass for its own).
    const int cw = x1 - x0;
    std::vector<char> glyph(static_cast<std::size_t>(cw) * (y1 - y0), 0);
    std::vector<char> others(glyph.size(), 0);
    for (std::size_t j = 0; j < items.size(); ++j) {
      if (j == i || items[j].kind != DrawItem::Kind::Text) continue;
      const auto& other = static_cast<const Text&>(*items[j].component);
      if (other.text.empty() || other.color == text.color) continue;
      const RectF o = items[j].rect;
      for (int y = std::max(y0, static_cast<int>(o.y)); y < std::min(y1, static_cast<int>(o.y + o.h) + 1);
           ++y)
        for (int x = std::max(x0, static_cast<int>(o.x)); x < std::min(x1, static_cast<int>(o.x + o.w) + 1);
             ++x)
          others[static_cast<std::size_t>(y - y0) * cw + (x - x0)] = 1;
    }
    int glyphs = 0;
    int changed = 0;
    double glyphLuminance = 0;
    for (bool apart : {true, false}) {
      // A text wholly inside a neighbour's box is looked at with the neighbour.
      if (!apart) {
        if (glyphs >= 12) break;
        std::fill(others.begin(), others.end(), 0);
      }
      glyphs = changed = 0;
      glyphLuminance = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          Color a = at(with, x, y);
          if (distance(a, at(without, x, y)) > 0) ++changed;
          std::size_t k = static_cast<std::size_t>(y - y0) * cw + (x - x0);
          glyph[k] = 0;
          if (others[k]) continue;
          if (distance(a, at(without, x, y)) > 60 && distance(a, text.color) < 40) {
            glyph[k] = 1;
            ++glyphs;
            glyphLuminance += RelativeLuminance(a);
          }
        }
    }
    const double needed = RequiredContrast(text.fontSize * item.scale * 1080.f / scene.screen.width);
    // Nothing of it drawn: hidden under something the scene draws above it (the layout checks see to
    // texts that vanish into their own background).
    if (changed == 0) continue;
    if (glyphs < 12) {
      failed.push_back({path + " \"" + text.text + "\": its glyphs do not show", 1, needed});
      continue;
    }
    glyphLuminance /= glyphs;
    auto isGlyph = [&](int x, int y) {
      return x >= x0 && x < x1 && y >= y0 && y < y1 &&
             glyph[static_cast<std::size_t>(y - y0) * cw + (x - x0)];
    };
    // The ring two pixels out from the glyphs, past their anti-aliased edge.
    std::vector<double> ratios;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        if (isGlyph(x, y)) continue;
        bool near = false;
        bool far = false;
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx) {
            if (!isGlyph(x + dx, y + dy)) continue;
            (std::max(std::abs(dx), std::abs(dy)) == 1 ? near : far) = true;
          }
        if (far && !near && !others[static_cast<std::size_t>(y - y0) * cw + (x - x0)]) {
          double l = RelativeLuminance(at(with, x, y));
          ratios.push_back((std::max(l, glyphLuminance) + 0.05) / (std::min(l, glyphLuminance) + 0.05));
        }
      }
    if (ratios.empty()) continue;
    // The worst tenth of the ring, so that one odd pixel of a clip does not decide.
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 10, ratios.end());
    const double ratio = ratios[ratios.size() / 10];
    if (ratio + 0.05 < needed)
      failed.push_back({path + " \"" + text.text + "\" " + Hex(text.color) + " at " +
                            std::to_string(static_cast<int>(r.x)) + "," +
                            std::to_string(static_cast<int>(r.y)),
                        ratio, needed});
  }
  return failed;
}

std::string Report(const std::vector<Finding>& findings) {
  std::ostringstream out;
  for (const Finding& f : findings) out << "\n  " << f.what << ": " << f.ratio << " of " << f.needed;
  return out.str();
}

class ContrastTest : public GameFixture, public ::testing::WithParamInterface<std::tuple<int, int>> {
 protected:
  void SetUp() override {
    auto [height, language] = GetParam();
    settings.screen = {1080, height, {0, 0, 1080, static_cast<float>(height)}};
    prefs.SetInt("language", language);
    playClips = true;
    GameFixture::SetUp();
  }

  std::vector<Screen> Screens() {
    std::vector<Screen> screens;
    const char* pages[][2] = {{"the feed", "Home"},
                              {"the upgrades", "Upgrades"},
                              {"the new video page", "New"},
                              {"the inbox", "Deals"},
                              {"the profile page", "You"}};
    for (auto& page : pages) {
      std::string button = std::string("Canvas/Hud/BottomPanel/BottomBar/") + page[1];
      screens.push_back({page[0], "", [this, button] { Click(button); }});
    }
    // Every window the game has, opened the way its animator is asked to.
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
      for (const auto& child : o.Children()) {
        for (Animator* animator : child->GetComponents<Animator>())
          if (animator->windowStyle != Animator::WindowStyle::None) {
            std::string path = child->Path();
            screens.push_back({path, path, [this, path] {
                                 GameObject* window = scene->Root().Find(path);
                                 window->SetActive(true);
                                 for (Animator* a : window->GetComponents<Animator>())
                                   a->SetBool(a->windowParameter, true);
                               }});
          }
        visit(*child);
      }
    };
    visit(scene->Root());
    return screens;
  }

  void Close(const std::string& path) {
    if (path.empty()) return;
    GameObject* window = scene->Root().Find(path);
    for (Animator* a : window->GetComponents<Animator>()) a->SetBool(a->windowParameter, false);
    Seconds(1);
  }
};

TEST_P(ContrastTest, EveryTextAndIconStandsOutFromWhatItIsDrawnOn) {
  ScreenPicture screen;
  std::string error;
  ASSERT_TRUE(screen.Open(scene->screen.width, scene->screen.height, error)) << error;
  Save().money = 1e6;
  scene->FindWithTag(tags::kDeals)->GetComponent<DealsContainer>()->AddDeal();
  Seconds(2);
  // The money reaches achievements: their cards drop over the top bar for a while, then leave.
  if (auto* toast = scene->FindObjectOfType<AchievementToast>())
    for (int i = 0; i < 120 && toast->Showing(); ++i) Seconds(0.5);
  int screens = 0;
  for (const Screen& s : Screens()) {
    SCOPED_TRACE(s.name);
    s.open();
    Seconds(1.5);
    const std::string outside;
    std::vector<Finding> theme = ThemePairs(*scene, s.scope, outside);
    EXPECT_TRUE(theme.empty()) << s.name << ", as built:" << Report(theme);
    std::vector<Finding> drawn = DrawnPairs(*scene, screen, s.scope, outside);
    EXPECT_TRUE(drawn.empty()) << s.name << ", as drawn:" << Report(drawn);
    Close(s.scope);
    ++screens;
  }
  EXPECT_GE(screens, 17);
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, ContrastTest,
                         ::testing::Combine(::testing::Values(1920, 2340), ::testing::Values(0, 1)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == 1920 ? "Ordinary" : "Tall") +
                                  (std::get<1>(info.param) ? "Polish" : "English");
                         });

}  // namespace
}  // namespace plk
