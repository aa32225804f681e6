#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/core/DrawList.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/TextMeasure.h"
#include "scene/Content.h"
#include "scene/SceneFactory.h"
#include "shop/DealsContainer.h"
#include "ui/DisplayPrefs.h"

namespace plk {
namespace {

// Where a text's letters are drawn (estimated), and at what size, by its object's path.
struct Glyphs {
  RectF box;
  float size = 0;
  GameObject* parent = nullptr;
};

bool Overlap(RectF a, RectF b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Every page and window of a scene built at `percent` text size, with a video and a deal in it.
std::map<std::string, Glyphs> Built(int height, int language, int percent) {
  Log log;
  PlayerPrefs prefs;
  std::string error;
  std::optional<Content> content = Content::Load(PLINKORA_CONTENT_DIR, error);
  if (!content) {
    ADD_FAILURE() << error;
    return {};
  }
  content->timeApiUrl.clear();
  for (VideoToChoose& category : content->categories) category.video.clear();
  prefs.SetInt("language", language);
  prefs.SetInt("PrivacyPolicy", 1);
  prefs.SetInt("didTutorial", 1);
  prefs.SetInt(display::kTextSizeKey, percent);
  SceneSettings settings;
  settings.content = &*content;
  settings.screen = {1080, height, {0, 0, 1080, static_cast<float>(height)}};
  std::unique_ptr<Scene> scene = MakeGameScene(settings, log, prefs);
  scene->Step(1.0 / 60);
  scene->FindWithTag(tags::kGameManager)->GetComponent<SaveScript>()->CreateVideo(0, 0, 0, 0, 0, "first", 0);
  scene->FindWithTag(tags::kDeals)->GetComponent<DealsContainer>()->AddDeal();
  scene->Step(1.0 / 60);
  EstimatedMeasure measure;
  std::map<std::string, Glyphs> found;
  std::function<void(GameObject&)> visit = [&](GameObject& o) {
    if (!o.ActiveSelf()) return;
    if (const Text* text = o.GetComponent<Text>(); text && !text->text.empty()) {
      RectF r = ScreenRectOf(*scene, o);
      // Drawn at the scale of what holds it (both bars are smaller on tall screens).
      const float scale = o.transform.sizeDelta.y > 0 ? r.h / o.transform.sizeDelta.y : 1.f;
      float size = text->fontSize * scale;
      float width = measure.Width(text->text, size, text->bold);
      if (text->shrinkToFit && !text->wrap && width > r.w) {
        size *= r.w / width;
        width = r.w;
      }
      RectF box = r;
      if (!text->wrap) {
        box.w = std::min(width, r.w);
        box.x = text->horizontal == Text::Align::Start ? r.x
                : text->horizontal == Text::Align::End ? r.x + r.w - box.w
                                                       : r.x + (r.w - box.w) / 2;
        // The letters of one line, without the font's space above and below them.
        box.h = size * 0.75f;
        box.y = r.y + (r.h - box.h) / 2;
      }
      found[o.Path()] = {box, size, o.Parent()};
    }
    for (const auto& child : o.Children()) visit(*child);
  };
  visit(scene->Root());
  return found;
}

class TextSizeTest : public ::testing::TestWithParam<std::tuple<int, int>> {};

// At 150 % every text is drawn larger, the layouts still hold their texts apart where they did at
// 100 %, and no text leaves the screen's width.
TEST_P(TextSizeTest, TheLargestTextSizeGrowsTextsWithoutCollisions) {
  auto [height, language] = GetParam();
  std::map<std::string, Glyphs> normal = Built(height, language, 100);
  std::map<std::string, Glyphs> large = Built(height, language, 150);
  ASSERT_GT(normal.size(), 100u);
  std::vector<float> growth;
  for (const auto& [path, glyphs] : large) {
    auto before = normal.find(path);
    if (before == normal.end()) continue;
    growth.push_back(glyphs.size / before->second.size);
    EXPECT_GE(glyphs.size, before->second.size - 0.01f) << path << " shrank";
    // What was on the screen's width (not a strip scrolled aside) stays on it.
    const RectF was = before->second.box;
    if (was.x >= -0.5f && was.x + was.w <= 1080.5f) {
      EXPECT_GE(glyphs.box.x, -0.5f) << path;
      EXPECT_LE(glyphs.box.x + glyphs.box.w, 1080.5f) << path;
    }
  }
  ASSERT_FALSE(growth.empty());
  std::sort(growth.begin(), growth.end());
  EXPECT_GE(growth[growth.size() / 2], 1.45f) << "most texts grow by half";
  for (auto a = large.begin(); a != large.end(); ++a)
    for (auto b = std::next(a); b != large.end(); ++b) {
      if (a->second.parent != b->second.parent) continue;
      auto a0 = normal.find(a->first);
      auto b0 = normal.find(b->first);
      if (a0 == normal.end() || b0 == normal.end() || Overlap(a0->second.box, b0->second.box)) continue;
      EXPECT_FALSE(Overlap(a->second.box, b->second.box)) << a->first << " runs into " << b->first;
    }
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, TextSizeTest,
                         ::testing::Combine(::testing::Values(1920, 2340), ::testing::Values(0, 1)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == 1920 ? "Ordinary" : "Tall") +
                                  (std::get<1>(info.param) ? "Polish" : "English");
                         });

}  // namespace
}  // namespace plk
