/*
 * Builds the game scene for a test, steps it by hand and acts on it through taps at screen
 * positions. SetUp reads the suite's flags and the content hook, so they must be set before it
 * runs. The settings point to the fixture's own content, and Reload makes the next scene from the
 * same settings and prefs.
 */
#include "tests/support/GameFixture.h"

#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "income/RevenueHandler.h"
#include "income/eCPM.h"
#include "platform/core/DrawList.h"

namespace plk {

namespace {
// Searches depth first: a child is tried before its own subtree, so the first match in tree order
// wins. Null when no active object has the name.
GameObject* FindNamed(GameObject& root, const std::string& name) {
  for (const auto& child : root.Children()) {
    if (child->name == name && child->ActiveInHierarchy()) return child.get();
    if (GameObject* found = FindNamed(*child, name)) return found;
  }
  return nullptr;
}

// "A/B/C": the active object C under B under A under the root.
GameObject* FindPath(GameObject& root, const std::string& path) {
  GameObject* at = &root;
  std::size_t from = 0;
  while (at && from <= path.size()) {
    std::size_t to = path.find('/', from);
    std::string name = path.substr(from, to == std::string::npos ? std::string::npos : to - from);
    GameObject* next = nullptr;
    // Looks at direct children only, and the last active one wins when names repeat.
    for (const auto& child : at->Children())
      if (child->name == name && child->ActiveInHierarchy()) next = child.get();
    at = next;
    if (to == std::string::npos) break;
    from = to + 1;
  }
  return at;
}
}  // namespace

void GameFixture::SetUp() {
  std::string error;
  content = Content::Load(PLINKORA_CONTENT_DIR, error);
  ASSERT_TRUE(content) << error;
  content->timeApiUrl.clear();  // tests never reach the network; the time-service tests bring a server
  if (adjustContent) adjustContent(*content);
  if (!playClips)
    for (VideoToChoose& category : content->categories) category.video.clear();
  if (saveFiles) {
    dataDir.emplace("plk-game");
    settings.dataDirectory = dataDir->path.string();
  }
  if (!firstRun) {
    // Has to be stored before the scene starts, so that its first frame already finds a returning
    // player.
    prefs.SetInt("PrivacyPolicy", 1);
    prefs.SetInt("didTutorial", 1);
  }
  services.web.forward = &loopback;
  settings.content = &*content;
  // A suite may name a service of its own before this.
  settings.services = services.Fill(settings.services);
  scene = MakeGameScene(settings, log, prefs);
  Frames(1);  // scene start: everything loads and starts
  if (startWithVideo) {
    Save().CreateVideo(0, 0, 0, 0, 0, "first video", 0);
    Frames(1);
  }
}

void GameFixture::Reload() {
  // References into the old scene, such as one from Save(), must not be used after this; fetch
  // them again.
  scene = ReloadGameScene(std::move(scene), settings, log, prefs);
  Frames(1);
}

void GameFixture::Frames(int count, double dt) {
  for (int i = 0; i < count; ++i) scene->Step(dt);
}

void GameFixture::Seconds(double seconds) {
  // Rounds to the nearest frame: 0.1 seconds is 6 frames even if the division gives slightly less.
  Frames(static_cast<int>(seconds / kFrame + 0.5));
}

void GameFixture::TapVideo(int times) {
  for (int i = 0; i < times; ++i) {
    scene->Tap({540, 900});
    Frames(1);
  }
}

void GameFixture::Click(const std::string& objectName) {
  GameObject* target = objectName.find('/') == std::string::npos ? FindNamed(scene->Root(), objectName)
                                                                 : FindPath(scene->Root(), objectName);
  // A failed assertion leaves Click but not the calling test, which goes on without the tap.
  ASSERT_NE(target, nullptr) << "no object " << objectName;
  scene->Tap(ScreenRectOf(*scene, *target).Center());
  Frames(1);
}

SaveScript& GameFixture::Save() {
  return *scene->FindWithTag("GameManager")->GetComponent<SaveScript>();
}
VideoObject& GameFixture::Panel() {
  return *scene->FindObjectOfType<VideoObject>();
}
eCPM& GameFixture::Meter() {
  return *scene->FindWithTag("eCPM")->GetComponent<eCPM>();
}
RevenueHandler& GameFixture::Revenue() {
  return *scene->FindWithTag("Revenue")->GetComponent<RevenueHandler>();
}

}  // namespace plk
