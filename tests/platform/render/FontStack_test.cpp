#include "platform/render/FontStack.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

namespace plk {
namespace {

class FontStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL_ttf stays open for the fonts the stack holds until the end (as in the renderer's tests).
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    ASSERT_FALSE(stack.faces().regular.empty()) << "fontconfig found the game's face";
    main = stack.Main(40, false);
    ASSERT_NE(main, nullptr);
  }

  FontStack stack{FontStack::FindSystemFaces()};
  TTF_Font* main = nullptr;
};

// A line is cut where the face that draws it changes: the game's face for its letters (Polish ones
// too), the emoji face for pictographs, joiners staying with what they join.
TEST_F(FontStackTest, ALineIsCutIntoRunsOfTheFaceThatDrawsThem) {
  struct Case {
    const char* text;
    std::vector<std::string> runs;  // the text of each run
    std::vector<bool> mainFace;
  };
  const Case cases[] = {
      {"Hello world", {"Hello world"}, {true}},
      {"Zażółć gęślą jaźń", {"Zażółć gęślą jaźń"}, {true}},
      {"Hi \xF0\x9F\x8E\x89!", {"Hi ", "\xF0\x9F\x8E\x89", "!"}, {true, false, true}},
      // A thumb with a skin tone: the modifier goes with the thumb, whichever face draws it.
      {"a\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"
       "b",
       {"a", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", "b"},
       {true, false, true}},
      // A character no face has, and a byte that is not UTF-8, stay with the main face (a box).
      {"x\xEE\x80\x80y\xFFz", {"x\xEE\x80\x80y\xFFz"}, {true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<FontStack::Run> runs = stack.Runs(c.text, 40, false);
    ASSERT_EQ(runs.size(), c.runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i]) << i;
      EXPECT_EQ(runs[i].font == main, c.mainFace[i]) << i;
    }
  }
}

// The fallback's pictures take room on the line, as tall as the line, however large the face draws
// them, and the measure agrees with the drawing.
TEST_F(FontStackTest, APictographTakesItsRoomAtTheLinesHeight) {
  const std::string party = "Hi \xF0\x9F\x8E\x89!";
  int with = stack.Width(party, 40, false);
  int without = stack.Width("Hi !", 40, false);
  EXPECT_GT(with, without + 20);
  EXPECT_LT(with, without + 80) << "scaled to the line, not the emoji face's own size";
  SDL_Surface* line = stack.RenderLine(party, 40, false);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->w, with);
  EXPECT_EQ(line->h, TTF_FontHeight(main));
  // The picture drew something where it stands (its pixels are not all clear).
  int opaque = 0;
  SDL_LockSurface(line);
  for (int y = 0; y < line->h; ++y)
    for (int x = without - 10; x < with - 20; ++x) {
      auto* p = static_cast<std::uint8_t*>(line->pixels) + y * line->pitch + x * 4;
      opaque += p[3] > 128;
    }
  SDL_UnlockSurface(line);
  SDL_FreeSurface(line);
  EXPECT_GT(opaque, 100);
}

}  // namespace
}  // namespace plk
