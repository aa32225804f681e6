/*
 * Plays the profile editor as a player would: from the profile page to the overview, from a row to
 * its field editor, and back through Save, Cancel, Return or Escape. Results are read in three
 * places: the editor's widgets, the save object and the pages that show the profile. Several tests
 * run a table of cases through one scene, so each case has to leave the editor closed and the next
 * begins with what the earlier ones saved. Where a value must last, the scene is reloaded and
 * looked up again.
 */
#include "ui/ProfileEditor.h"

#include <gtest/gtest.h>

#include "game/SaveScript.h"
#include "platform/core/Animator.h"
#include "platform/core/Button.h"
#include "platform/core/Canvas.h"
#include "platform/core/Image.h"
#include "platform/core/InputField.h"
#include "platform/core/Text.h"
#include "tests/support/GameFixture.h"
#include "ui/PanelHandler.h"
#include "ui/PickAvatar.h"
#include "ui/TextsHandler.h"

namespace plk {
namespace {

class ProfileEditorTest : public GameFixture {
 protected:
  ProfileEditorTest() { saveFiles = true; }
  // The reference belongs to the current scene. Call this again after Reload instead of keeping an
  // earlier result.
  ProfileEditor& Editor() { return *scene->FindObjectOfType<ProfileEditor>(); }
  PanelHandler& Panels() { return *scene->FindObjectOfType<PanelHandler>(); }
  // Opens the profile page and the overview the way a player does.
  void OpenOverview() {
    Panels().ClickInfo();
    Frames(1);
    Click("EditProfile");
    Seconds(0.4);
  }
  // Takes the name of a row on the overview sheet, so the overview must be open. The wait lets the
  // field editor open before anything is typed.
  void EditField(const char* row) {
    Click(std::string("Canvas/EditProfileWindow/Sheet/") + row);
    Seconds(0.4);
  }
  std::string Counter() { return Editor().Chars_text->text; }
};

TEST_F(ProfileEditorTest, TheEditButtonOpensTheOverviewAndEveryRowItsField) {
  OpenOverview();
  ASSERT_TRUE(Editor().OverviewOpen());
  struct Case {
    const char* row;
    int field;
    bool textParts;
  };
  // The numbers are the values currentToEdit takes for the rows. Photo is the one row that shows
  // the avatar picker instead of the text parts.
  const Case cases[] = {
      {"Name", 0, true}, {"Bio", 1, true}, {"Instagram", 2, true}, {"YouTube", 3, true}, {"Photo", 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EditField(c.row);
    EXPECT_TRUE(Editor().EditorOpen());
    EXPECT_FALSE(Editor().OverviewOpen());
    EXPECT_EQ(Editor().currentToEdit, c.field);
    EXPECT_EQ(Editor().PhotoScene->ActiveSelf(), !c.textParts);
    // Scene and PhotoScene are opposites: when one is active the other must not be.
    for (GameObject* part : Editor().Scene) EXPECT_EQ(part->ActiveSelf(), c.textParts);
    // Both page canvases go off while the editing windows are up, and going from a field back to
    // the overview does not turn them on again.
    EXPECT_FALSE(Panels().YouCanvas->enabled);
    EXPECT_FALSE(Panels().GameCanvas->enabled);
    Click("Canvas/FieldEditor/Sheet/Cancel");
    Seconds(0.4);
    EXPECT_TRUE(Editor().OverviewOpen());
    EXPECT_FALSE(Panels().GameCanvas->enabled) << "only leaving the overview brings the pages back";
  }
  Click("Canvas/EditProfileWindow/Sheet/Done");
  EXPECT_FALSE(Editor().OverviewOpen());
  EXPECT_TRUE(Panels().YouCanvas->enabled);
  EXPECT_TRUE(Panels().GameCanvas->enabled);
}

// "Zoë Kowal ski" is 13 characters; without the ë and two spaces, 10 remain, hence 10/20. The
// Polish bio is 17 characters but 26 bytes in UTF-8, so its 17/150 shows that the counter does not
// count bytes.
TEST_F(ProfileEditorTest, EachFieldTakesWhatItsTypeAndLimitAllowCountedInCharacters) {
  struct Case {
    const char* name;
    const char* row;
    const char* typed;
    const char* kept;
    const char* counter;
    bool saves;
  };
  const Case cases[] = {
      {"a name refuses spaces and letters outside English", "Name", "Zoë Kowal ski", "ZoKowalski", "10/20",
       true},
      {"a name stops at its limit", "Name", "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst", "20/20",
       true},
      {"a handle keeps the address characters", "Instagram", "@ola.k_1+x", "@ola.k_1+x", "10/30", true},
      {"a handle refuses Polish letters", "YouTube", "żółw", "w", "1/30", false},
      {"a bio takes spaces and multi-byte text", "Bio", "Zażółć gęślą jaźń", "Zażółć gęślą jaźń", "17/150",
       true},
      {"four characters are too few", "Bio", "abcd", "abcd", "4/150", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenOverview();
    EditField(c.row);
    // The limits are 150 for the bio, 20 for the name and 30 for either handle. The second Name
    // case runs after "ZoKowalski" was saved, so the zero also shows that the saved value is not
    // filled in.
    EXPECT_EQ(Counter(), std::string("0/") + (std::string(c.row) == "Bio"    ? "150"
                                              : std::string(c.row) == "Name" ? "20"
                                                                             : "30"))
        << "the input starts empty";
    scene->TypeText(c.typed);
    Frames(1);
    EXPECT_EQ(Editor().inputfield->text, c.kept);
    EXPECT_EQ(Counter(), c.counter);
    EXPECT_EQ(Editor().save_b->interactable, c.saves);
    // Save is tapped even when the button is disabled, to show that the tap then changes nothing.
    Click("Canvas/FieldEditor/Sheet/Save");
    EXPECT_EQ(Editor().EditorOpen(), !c.saves) << "a save that cannot be made keeps the editor";
    // A refused save leaves the field editor open, and the overview with its Done button comes
    // back only after a cancel.
    if (!c.saves) Click("Canvas/FieldEditor/Sheet/Cancel");
    Seconds(0.4);
    Click("Canvas/EditProfileWindow/Sheet/Done");
    Seconds(0.4);
  }
  SaveScript& s = Save();
  // The name was saved twice in the loop, and the later case replaced the first. The YouTube
  // handle is still empty because its only case was refused.
  EXPECT_EQ(s.PlayerName, "abcdefghijklmnopqrst");
  EXPECT_EQ(s.PlayerInstagram, "@ola.k_1+x") << "stored as typed";
  EXPECT_EQ(s.PlayerYoutube, "");
  EXPECT_EQ(s.PlayerBio, "Zażółć gęślą jaźń");
  TextsHandler& texts = *scene->FindObjectOfType<TextsHandler>();
  EXPECT_EQ(texts.NameTexts[0]->text, "abcdefghijklmnopqrst");
  // The second label puts an @ before the name, while a handle keeps just the characters that were
  // typed.
  EXPECT_EQ(texts.NameTexts[1]->text, "@abcdefghijklmnopqrst");
  EXPECT_EQ(texts.BioTexts->text, "Zażółć gęślą jaźń");
}

// Five characters are the fewest a text field saves, counted in characters: four are refused in every
// field, five and six are taken.
TEST_F(ProfileEditorTest, FiveCharactersAreTheFewestATextFieldSaves) {
  struct Case {
    const char* row;
    const char* typed;
    bool saves;
    // A pointer to a member of SaveScript, so that each row can say which saved string it checks.
    std::string SaveScript::*stored;
  };
  // "żółw" is four characters in seven UTF-8 bytes, so a limit that counted bytes would accept it.
  // "żółwi" adds the fifth character and is taken.
  const Case cases[] = {
      {"Name", "abcd", false, &SaveScript::PlayerName},
      {"Name", "abcde", true, &SaveScript::PlayerName},
      {"Bio", "żółw", false, &SaveScript::PlayerBio},  // eight bytes
      {"Bio", "żółwi", true, &SaveScript::PlayerBio},
      {"Instagram", "ab.cd", true, &SaveScript::PlayerInstagram},
      {"YouTube", "abcd", false, &SaveScript::PlayerYoutube},
      {"YouTube", "abcdef", true, &SaveScript::PlayerYoutube},
      // An empty name or bio stays refused; an empty handle clears it.
      {"Name", "", false, &SaveScript::PlayerName},
      {"Bio", "", false, &SaveScript::PlayerBio},
      {"Instagram", "", true, &SaveScript::PlayerInstagram},
      {"YouTube", "", true, &SaveScript::PlayerYoutube},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << " \"" << c.typed << "\"");
    // Read anew for each case, because the rows build on each other. The empty name comes after
    // "abcde" was saved and must leave "abcde", while the empty Instagram handle must turn "ab.cd"
    // into an empty string.
    const std::string before = Save().*c.stored;
    OpenOverview();
    EditField(c.row);
    scene->TypeText(c.typed);
    Frames(1);
    EXPECT_EQ(Editor().save_b->interactable, c.saves);
    Click("Canvas/FieldEditor/Sheet/Save");
    EXPECT_EQ(Editor().EditorOpen(), !c.saves);
    EXPECT_EQ(Save().*c.stored, c.saves ? std::string(c.typed) : before);
    if (!c.saves) Click("Canvas/FieldEditor/Sheet/Cancel");
    Seconds(0.4);
    Click("Canvas/EditProfileWindow/Sheet/Done");
    Seconds(0.4);
  }
  // Both handles were cleared by the last two cases, so neither button may be left.
  auto [stays, instagram, youtube] = Editor().SocialsTransforms;
  EXPECT_FALSE(instagram->ActiveSelf()) << "a cleared handle has no button";
  EXPECT_FALSE(youtube->ActiveSelf());
}

TEST_F(ProfileEditorTest, ReturnSavesEscapeCancelsAndCancelKeepsTheOldValue) {
  std::string before = Save().PlayerName;
  OpenOverview();
  EditField("Name");
  scene->TypeText("dropped");
  scene->Key("Escape");
  Seconds(0.4);
  EXPECT_EQ(Save().PlayerName, before);
  EXPECT_TRUE(Editor().OverviewOpen());
  // The name is edited a second time without leaving the overview, since Escape in a field goes
  // back just one level.
  EditField("Name");
  scene->TypeText("kept_name");
  scene->Key("Return");
  Seconds(0.4);
  EXPECT_EQ(Save().PlayerName, "kept_name");
  EXPECT_TRUE(Editor().OverviewOpen());
  // With no field open, the same key now closes the overview.
  scene->Key("Escape");
  Frames(1);
  EXPECT_FALSE(Editor().OverviewOpen()) << "Escape also leaves the overview";
  EXPECT_TRUE(Panels().GameCanvas->enabled);
  Reload();
  EXPECT_EQ(Save().PlayerName, "kept_name") << "saved with the rest";
}

TEST_F(ProfileEditorTest, APickedAvatarShowsAtOnceAndCancelKeepsIt) {
  OpenOverview();
  EditField("Photo");
  // There is one button for each picture in s, and index 3 is used below, so the count is checked
  // before any tap.
  ASSERT_EQ(scene->FindObjectsOfType<PickAvatar>().size(), Editor().s.size());
  ASSERT_GE(Editor().s.size(), 8u);
  Click("Avatar4");
  // Button names count from one and saved avatars from zero, so Avatar4 stores 3. It is stored at
  // the tap itself, which is why Cancel does not undo it.
  EXPECT_EQ(Save().PlayerAvatar, 3);
  Image& picture = *scene->FindWithTag("avatar")->GetComponent<Image>();
  EXPECT_EQ(picture.sprite, Editor().s[3]);
  // Each button's frame takes c[1] when its avatar is the chosen one and c[0] otherwise, so
  // exactly the picked button is marked.
  for (PickAvatar* button : scene->FindObjectsOfType<PickAvatar>())
    EXPECT_EQ(button->frame->color, button->c[button->avatar_num == 3 ? 1 : 0]) << button->avatar_num;
  Click("Canvas/FieldEditor/Sheet/Cancel");
  EXPECT_EQ(Save().PlayerAvatar, 3);
  Reload();
  EXPECT_EQ(Save().PlayerAvatar, 3);
  ASSERT_NE(Editor().Avatar_image, nullptr);
  EXPECT_EQ(Editor().Avatar_image->sprite, Editor().s[3]) << "set on load";
  EXPECT_EQ(Panels().p, PanelHandler::panel::home) << "a load ends on the home page";
}

// A single handle puts its button at 251, whichever one it is. Two handles share the space at
// 137.5 and 350, and the part that stays moves further left, from -111.9 to -225.4.
TEST_F(ProfileEditorTest, SocialButtonsShowOnlyForHandlesAndMakeRoomForEachOther) {
  struct Case {
    const char* name;
    const char* instagram;
    const char* youtube;
    float stays;
    bool instagramShown;
    float instagramX;
    bool youtubeShown;
    float youtubeX;
  };
  // The layout table, at this page's scale of two.
  const Case cases[] = {
      {"none", "", "", 0, false, 0, false, 0},
      {"YouTube only", "", "ola.tube", -111.9f, false, 0, true, 251},
      {"both", "ola.insta", "ola.tube", -225.4f, true, 137.5f, true, 350},
      {"Instagram only", "ola.insta", "", -111.9f, true, 251, false, 0},
  };
  ProfileEditor& editor = Editor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Save().PlayerInstagram = c.instagram;
    Save().PlayerYoutube = c.youtube;
    // The handles are written straight into the save, bypassing the editor, so the layout has to
    // be refreshed by hand.
    editor.UpdateSocials();
    auto [stays, instagram, youtube] = editor.SocialsTransforms;
    EXPECT_NEAR(stays->transform.localPosition.x, c.stays, 0.01f);
    EXPECT_EQ(instagram->ActiveSelf(), c.instagramShown);
    EXPECT_EQ(youtube->ActiveSelf(), c.youtubeShown);
    // A hidden button's position does not matter; the zeros in the table are fillers and are not
    // compared.
    if (c.instagramShown) {
      EXPECT_NEAR(instagram->transform.localPosition.x, c.instagramX, 0.01f);
    }
    if (c.youtubeShown) {
      EXPECT_NEAR(youtube->transform.localPosition.x, c.youtubeX, 0.01f);
    }
  }
}

// UpdateSocials is not called here: loading has to set the buttons from the saved handles without
// help.
TEST_F(ProfileEditorTest, SavedHandlesShowTheirButtonsAfterALoad) {
  Save().PlayerYoutube = "ola.tube";
  Reload();
  auto [stays, instagram, youtube] = Editor().SocialsTransforms;
  EXPECT_FALSE(instagram->ActiveSelf());
  EXPECT_TRUE(youtube->ActiveSelf());
}

}  // namespace
}  // namespace plk
