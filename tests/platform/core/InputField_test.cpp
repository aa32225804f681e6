/*
 * Drives a text field both directly, through its insert, set and delete calls, and through the
 * scene, with taps, typed text and keys. The direct tests cover what text is accepted and when a
 * change is reported. The others follow an edit from the tap that gives focus, through typing, to
 * the key or tap that ends it. Two callbacks set up by the fixture collect changed texts and
 * finished edits in lists. Input given to the scene is followed by one step before a result is
 * read.
 */
#include "platform/core/InputField.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Image.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"

namespace plk {
namespace {

// A name field in the upper part of the screen, another element below it and empty space elsewhere.
class InputFieldTest : public ::testing::Test {
 protected:
  // The first two points lie inside the boxes made in SetUp, x 100 to 700 with y 100 to 200 and y
  // 400 to 500. The third is outside both.
  static constexpr Vec2 kOnField{400, 150};
  static constexpr Vec2 kOnOther{400, 450};
  static constexpr Vec2 kEmpty{900, 1700};

  void SetUp() override {
    GameObject& fieldObject = Box("Name", {100, 100, 600, 100});
    field = &fieldObject.AddComponent<InputField>();
    field->textComponent = &fieldObject.CreateChild("Text").AddComponent<Text>();
    field->placeholder = &fieldObject.CreateChild("Placeholder").AddComponent<Text>();
    field->onValueChanged = [this](const std::string& t) { changes.push_back(t); };
    field->onEndEdit = [this](const std::string& t) { ended.push_back(t); };
    Box("Other", {100, 400, 600, 100});
    scene.Step(kFrame);
  }

  // Anchor and pivot are both the top-left corner, so the world position set below is that corner
  // and `rect` can be read as screen pixels. The anchors must be set first, since changing them
  // later would shift the box.
  GameObject& Box(std::string name, RectF rect) {
    GameObject& o = scene.CreateObject(std::move(name));
    o.transform.anchorMin = o.transform.anchorMax = {0, 1};
    o.transform.pivot = {0, 1};
    o.transform.sizeDelta = {rect.w, rect.h};
    o.SetWorldPosition(scene.camera.ScreenToWorldPoint({rect.x, rect.y, 0}));
    o.AddComponent<Image>();
    return o;
  }
  void TapAndStep(Vec2 p) {
    scene.Tap(p);
    scene.Step(kFrame);
  }
  void Type(std::string text) {
    scene.TypeText(std::move(text));
    scene.Step(kFrame);
  }
  void Press(std::string key) {
    scene.Key(std::move(key));
    scene.Step(kFrame);
  }

  static constexpr double kFrame = 1.0 / 60;
  // The scene's initialiser takes log and prefs, so they must be declared before it.
  Log log;
  PlayerPrefs prefs;
  Scene scene{log, prefs};
  InputField* field = nullptr;
  std::vector<std::string> changes;
  std::vector<std::string> ended;
};

TEST_F(InputFieldTest, TheLimitCountsCharactersNotBytes) {
  struct Case {
    const char* name;
    int limit;
    std::vector<std::string> typed;
    std::string text;
  };
  // "żółć" is four characters in eight bytes, so a limit counted in bytes would stop it halfway.
  // With a limit of 3, "a" leaves room for two of the three emoji, four bytes apiece. A limit of 0
  // means none. The malformed inputs are a lead byte without its continuation and an encoded
  // surrogate, which UTF-8 does not allow.
  const Case cases[] = {
      {"Polish word fills the limit", 4, {"żółć"}, "żółć"},
      {"nothing past the limit", 4, {"żółć", "x", "ą"}, "żółć"},
      {"a long paste is cut", 4, {"abcdef"}, "abcd"},
      {"cut between multi-byte characters", 3, {"a", "🎉🎉🎉"}, "a🎉🎉"},
      {"no limit", 0, {"żółć", "żółć"}, "żółćżółć"},
      {"single line", 0, {"one\ntwo\r"}, "onetwo"},
      {"malformed bytes are refused", 0, {"ok", "\xC5", "\xED\xA0\x80"}, "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the member itself rather than calling SetText, so the case starts empty whatever the
    // previous one left.
    field->text.clear();
    field->characterLimit = c.limit;
    for (const std::string& t : c.typed) field->Insert(t);
    EXPECT_EQ(field->text, c.text);
  }

  // SetText is held to the limit as well: three of the four characters remain.
  field->characterLimit = 3;
  field->SetText("żółć");
  EXPECT_EQ(field->text, "żół");
}

TEST_F(InputFieldTest, EmailTakesAddressCharactersAndASingleAt) {
  field->contentType = InputField::ContentType::EmailAddress;
  struct Case {
    const char* name;
    std::vector<std::string> typed;
    std::string text;
  };
  // Unwanted characters are dropped one by one and the rest of the insert is kept. The second @
  // goes whether it comes in the same insert or in a later one.
  const Case cases[] = {
      {"spaces and letters outside ASCII dropped", {"jan kowalski@pocztą.pl"}, "jankowalski@poczt.pl"},
      {"second @ in one insert", {"a@b@c"}, "a@bc"},
      {"second @ later", {"a@b", "@c"}, "a@bc"},
      {"symbols of an address", {"o'neil+tag_1@x-y.example"}, "o'neil+tag_1@x-y.example"},
      {"brackets and commas", {"<a>,b;c(d)"}, "abcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field->text.clear();
    for (const std::string& t : c.typed) field->Insert(t);
    EXPECT_EQ(field->text, c.text);
  }

  // Replacing the whole address keeps its @, whatever the old one held.
  field->SetText("old@mail.com");
  // The old text already holds an @. Counting it against the new text would lose the new one and
  // give "newmail.com".
  field->SetText("new@mail.com");
  EXPECT_EQ(field->text, "new@mail.com");
}

// Six calls give three reports: "c" is over the limit, SetText repeats the present text, and the
// last Backspace finds nothing to delete.
TEST_F(InputFieldTest, ChangesAreReportedOnlyWhenTheTextChanges) {
  field->characterLimit = 2;
  field->Insert("ab");
  field->Insert("c");
  field->SetText("ab");
  field->Backspace();
  field->Backspace();
  field->Backspace();
  EXPECT_EQ(changes, (std::vector<std::string>{"ab", "a", ""}));
}

TEST_F(InputFieldTest, ATapFocusesAndTypingGoesIn) {
  // Without focus typed text goes nowhere, and the placeholder stays visible.
  Type("ignored");
  EXPECT_EQ(field->text, "");
  EXPECT_TRUE(field->placeholder->Object().ActiveSelf());

  TapAndStep(kOnField);
  EXPECT_TRUE(field->IsFocused());
  EXPECT_EQ(scene.FocusedInput(), field);
  // The placeholder goes as soon as the field has focus, before there is any text.
  EXPECT_FALSE(field->placeholder->Object().ActiveSelf());
  Type("Zoë");
  EXPECT_EQ(field->text, "Zoë");
  EXPECT_EQ(field->textComponent->text, "Zoë");

  TapAndStep(kOnField);  // tapping the focused field again keeps it
  EXPECT_TRUE(field->IsFocused());
  EXPECT_TRUE(ended.empty());
}

TEST_F(InputFieldTest, EditingEndsByReturnOrATapElsewhere) {
  struct Case {
    const char* name;
    std::function<void()> end;
  };
  const Case cases[] = {
      {"Return", [&] { Press("Return"); }},
      {"Escape", [&] { Press("Escape"); }},
      {"tap on another element", [&] { TapAndStep(kOnOther); }},
      {"tap on empty space", [&] { TapAndStep(kEmpty); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ended.clear();
    // Empties the field so that "Ala" is the whole text at the end of the edit. Otherwise the
    // rounds would pile up.
    field->SetText("");
    TapAndStep(kOnField);
    Type("Ala");
    c.end();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(scene.FocusedInput(), nullptr);
    EXPECT_EQ(ended, (std::vector<std::string>{"Ala"}));
    // The edit must be over for input as well as for the flag: this letter may not reach the
    // field.
    Type("x");
    EXPECT_EQ(field->text, "Ala") << "typing after the edit ended";
  }
}

TEST_F(InputFieldTest, ReturnSubmitsEscapeCancelsAndATapDoesNeither) {
  struct Case {
    const char* name;
    std::function<void()> end;
    const char* heard;
  };
  const Case cases[] = {
      {"Return", [&] { Press("Return"); }, "submit"},
      {"Enter", [&] { Press("Enter"); }, "submit"},
      {"Escape", [&] { Press("Escape"); }, "cancel"},
      {"tap elsewhere", [&] { TapAndStep(kEmpty); }, ""},
  };
  std::string heard;
  field->onSubmit = [&] {
    EXPECT_FALSE(field->IsFocused()) << "the edit ends first";
    // Appended rather than assigned, so a callback that ran twice would show as "submitsubmit".
    heard += "submit";
  };
  field->onCancel = [&] { heard += "cancel"; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    TapAndStep(kOnField);
    Type("Ala");
    c.end();
    EXPECT_EQ(heard, c.heard);
  }
  heard.clear();
  Press("Return");
  EXPECT_EQ(heard, "") << "keys while nothing is edited go elsewhere";
}

TEST_F(InputFieldTest, BackspaceRemovesAWholeCharacter) {
  TapAndStep(kOnField);
  // One, two and four bytes in turn: deleting a single byte would leave broken UTF-8 behind.
  Type("aż🎉");
  Press("Backspace");
  EXPECT_EQ(field->text, "aż");
  Press("Backspace");
  EXPECT_EQ(field->text, "a");
  Press("Backspace");
  // One press more than there are characters: on an empty field it changes nothing and does not
  // end the edit.
  Press("Backspace");
  EXPECT_EQ(field->text, "");
  EXPECT_TRUE(field->IsFocused());
}

}  // namespace
}  // namespace plk
