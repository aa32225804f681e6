/*
 * Puts handles into the save, opens the Instagram and YouTube links and compares the addresses
 * that the fixture's URL recorder collected. The table test calls the two open methods directly,
 * so it covers how a handle becomes an address. The other test goes through the profile page's
 * buttons, so it covers the wiring from the saved handles to a tap.
 */
#include "services/Social.h"

#include <gtest/gtest.h>

#include "game/SaveScript.h"
#include "platform/core/Button.h"
#include "platform/core/GameObject.h"
#include "tests/support/GameFixture.h"
#include "ui/PanelHandler.h"
#include "ui/ProfileEditor.h"

namespace plk {
namespace {

class SocialTest : public GameFixture {
 protected:
  Social& Links() { return *scene->FindObjectOfType<Social>(); }
  const std::vector<std::string>& Opened() { return services.urls.opened; }
};

TEST_F(SocialTest, HostileHandlesStayOneSegmentOfTheirOwnPage) {
  struct Case {
    const char* name;
    const char* handle;
    const char* instagram;  // "" opens nothing
    const char* youtube;
  };
  // One leading @ is dropped and the rest is percent-encoded: "@@name" keeps its second @ as %40.
  // Dots stay as they are, so in "a/../../x?y#z" it is the encoded slashes that keep the whole
  // handle one segment. A handle that is just ".." has nothing to encode and would still step up a
  // path, so it must open nothing.
  const Case cases[] = {
      {"plain", "ola.yt_1-x~", "https://www.instagram.com/ola.yt_1-x~",
       "https://www.youtube.com/user/ola.yt_1-x~"},
      {"path, query and fragment", "a/../../x?y#z", "https://www.instagram.com/a%2F..%2F..%2Fx%3Fy%23z",
       "https://www.youtube.com/user/a%2F..%2F..%2Fx%3Fy%23z"},
      {"spaces", "my name ", "https://www.instagram.com/my%20name%20",
       "https://www.youtube.com/user/my%20name%20"},
      {"leading @ trimmed once", "@@name", "https://www.instagram.com/%40name",
       "https://www.youtube.com/user/%40name"},
      {"multi-byte as UTF-8 bytes", "żółw", "https://www.instagram.com/%C5%BC%C3%B3%C5%82w",
       "https://www.youtube.com/user/%C5%BC%C3%B3%C5%82w"},
      {"percent itself", "100%", "https://www.instagram.com/100%25", "https://www.youtube.com/user/100%25"},
      {"empty", "", "", ""},
      {"only the @", "@", "", ""},
      {"a path step", "..", "", ""},
  };
  SaveScript& s = Save();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.PlayerInstagram = c.handle;
    s.PlayerYoutube = c.handle;
    // The recorder keeps adding to one list, so without this each case would also see the
    // addresses of the cases before it.
    services.urls.opened.clear();
    Links().OpenInstagram();
    Links().OpenYoutube();
    std::vector<std::string> want;
    // The order matches the two calls above. An empty expectation adds nothing, so such a case
    // demands that no address was opened at all.
    for (const char* url : {c.instagram, c.youtube})
      if (*url) want.emplace_back(url);
    EXPECT_EQ(Opened(), want);
  }
}

TEST_F(SocialTest, TheProfilePageButtonsOpenTheSavedHandles) {
  SaveScript& s = Save();
  s.PlayerInstagram = "@ola.insta";
  s.PlayerYoutube = "ola.tube";
  scene->FindObjectOfType<ProfileEditor>()->UpdateSocials();
  scene->FindObjectOfType<PanelHandler>()->ClickInfo();
  Frames(1);
  Click("Instagram");
  Click("YouTube");
  EXPECT_EQ(Opened(), (std::vector<std::string>{"https://www.instagram.com/ola.insta",
                                                "https://www.youtube.com/user/ola.tube"}));
}

}  // namespace
}  // namespace plk
