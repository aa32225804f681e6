// Damage to the files of a played save, one file at a time, in every generation kept: a restart keeps
// every value that some whole file still holds, and removes nothing that was on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "game/SaveScript.h"
#include "game/VideoFile.h"
#include "platform/base/FileSystem.h"
#include "scene/Content.h"
#include "scene/GameScene.h"
#include "scene/SceneFactory.h"
#include "tests/support/SaveSession.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;
using Bytes = std::map<std::string, std::string>;

class SaveDamage : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    content = Content::Load(PLINKORA_CONTENT_DIR, error);
    ASSERT_TRUE(content) << error;
    content->timeApiUrl.clear();
  }

  using Session = SaveSession;
  Session& Start() {
    session.reset();
    session = std::make_unique<Session>(dir, *content);
    return *session;
  }
  Bytes Files() const {
    Bytes all;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) {
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        all[e.path().filename().string()] = s.str();
      }
    return all;
  }
  void Put(const Bytes& all) {
    session.reset();
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) fs::remove(e.path());
    for (const auto& [name, bytes] : all) std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  // What a manifest lists: name → file.
  static std::map<std::string, std::string> Listed(const std::string& manifest) {
    std::map<std::string, std::string> out;
    std::istringstream in(manifest);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string kind, name, file;
      if (words >> kind >> name >> file && kind == "file") out[name] = file;
    }
    return out;
  }

  TempDir temp{"plk-damage"};
  const fs::path& dir = temp.path;
  std::optional<Content> content;
  std::unique_ptr<Session> session;
};

// A channel played over several saves, each generation telling its own values apart: the money grows
// with each save, the first video's views too, and a recorded clip is added on the second save only, so
// later generations share that clip list.
TEST_F(SaveDamage, EveryFileOfEveryGenerationDamagedCostsOnlyWhatItAloneHeld) {
  {
    SaveScript& s = Start().Save();
    s.CreateVideo(0, 0, 0, 0, 0, "first", 0);
    fs::create_directories(dir / "recordings");
    std::ofstream(dir / "recordings" / "clip-1.mp4") << "clip";
    for (int g = 1; g <= 4; ++g) {
      s.money = 1000.f * static_cast<float>(g);
      s.videos[0]->Views = 10.f * static_cast<float>(g);
      if (g == 2) s.AddNewVideoPath((dir / "recordings" / "clip-1.mp4").string());
      ASSERT_TRUE(s.Save());
    }
  }
  session.reset();
  const Bytes played = Files();
  // Each generation's manifest, and the values its own files hold.
  std::map<std::uint64_t, std::map<std::string, std::string>> generations;
  for (const auto& [name, bytes] : played)
    if (name.starts_with("manifest.g")) generations[std::stoull(name.substr(10))] = Listed(bytes);
  ASSERT_EQ(generations.size(), 4u) << "the newest and three backups";
  // The values each file holds, read from its own bytes.
  std::map<std::string, std::pair<float, float>> valuesOfFile;  // prefs file → money; data file → views
  for (const auto& [g, listed] : generations) {
    PlayerPrefs::Values values;
    std::string error;
    ASSERT_TRUE(PlayerPrefs::Parse(played.at(listed.at("prefs")), values, error)) << error;
    valuesOfFile[listed.at("prefs")].first = std::get<float>(values.at("money"));
    const std::string& data = played.at(listed.at("data"));
    auto videos = videofile::DecodeVideos(
        std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), error);
    ASSERT_TRUE(videos) << error;
    valuesOfFile[listed.at("data")].second = videos->at(0).Views;
  }
  // The newest value a whole file of that kind still holds, with `damaged` broken.
  auto expected = [&](const std::string& damaged) {
    float money = 0, views = 0;
    for (auto it = generations.rbegin(); it != generations.rend(); ++it) {
      if (it->second.at("prefs") != damaged && money == 0) money = valuesOfFile[it->second.at("prefs")].first;
      if (it->second.at("data") != damaged && views == 0) views = valuesOfFile[it->second.at("data")].second;
    }
    return std::tuple{money, views, std::size_t{1}};
  };
  struct Damage {
    const char* what;
    std::string (*apply)(const std::string&);
  };
  const Damage damages[] = {
      {"one bit flipped in the middle",
       [](const std::string& b) {
         std::string out = b;
         out[out.size() / 2] = static_cast<char>(out[out.size() / 2] ^ 0x08);
         return out;
       }},
      {"cut in half", [](const std::string& b) { return b.substr(0, b.size() / 2); }},
      {"emptied", [](const std::string&) { return std::string(); }},
  };
  std::set<std::string> targets;
  for (const auto& [g, listed] : generations)
    for (const auto& [name, file] : listed) targets.insert(file);
  for (const std::string& file : targets) {
    for (const Damage& d : damages) {
      SCOPED_TRACE(file + ": " + d.what);
      Bytes broken = played;
      broken[file] = d.apply(played.at(file));
      Put(broken);
      Session& run = Start();
      auto [money, views, clips] = expected(file);
      // The first-run gift is not given again: the store that says it was given is whole.
      EXPECT_FLOAT_EQ(run.Save().money, money);
      ASSERT_EQ(run.Save().videos.size(), 1u);
      EXPECT_FLOAT_EQ(run.Save().videos[0]->Views, views);
      // The recorded clip is in the list, or found again in the recordings folder.
      EXPECT_EQ(run.Save().videoPaths.size(), clips);
      // Damage the start runs into is told; a backup's is not looked at until it is needed.
      const auto newest = Listed(played.at("manifest.g" + std::to_string(generations.rbegin()->first)));
      const std::string kind = file.substr(0, file.find(".g"));
      const bool seen = file.starts_with("manifest") || (newest.count(kind) && newest.at(kind) == file);
      EXPECT_EQ(run.Save().saveNotice->ActiveSelf(), seen);
      session.reset();
      // Nothing that was on disk was removed; the damaged file is kept aside.
      const Bytes after = Files();
      for (const auto& [name, bytes] : broken)
        if (name != file) {
          EXPECT_TRUE(after.count(name)) << name << " was removed";
        }
      EXPECT_TRUE(after.count(file) || after.count(file + ".bad-1")) << file;
    }
  }
}

// The sweep: every cut and every eighth flipped bit of every file of every kept generation (the shared
// ones included), loaded as a start loads them. Each file must come whole from the newest generation
// whose manifest still names it intact, so no value that a whole file holds is ever lost.
TEST_F(SaveDamage, TheSweepOfEveryCutAndManyFlipsLosesNoWholeFile) {
  {
    SaveScript& s = Start().Save();
    s.CreateVideo(0, 0, 0, 0, 0, "first", 0);
    for (int g = 1; g <= 4; ++g) {
      s.money = 1000.f * static_cast<float>(g);
      s.videos[0]->Views = static_cast<float>(g);
      if (g == 2) s.AddNewVideoPath((dir / "recordings" / "clip-1.mp4").string());
      ASSERT_TRUE(s.Save());
    }
  }
  session.reset();
  const Bytes played = Files();
  std::map<std::uint64_t, std::map<std::string, std::string>, std::greater<>> generations;
  for (const auto& [name, bytes] : played)
    if (name.starts_with("manifest.g")) generations[std::stoull(name.substr(10))] = Listed(bytes);
  auto load = [&] {
    PlayerPrefs prefs((dir / "prefs").string());
    SaveScript::PrepareStore(prefs);
    Log quiet;
    std::string error;
    EXPECT_TRUE(prefs.Load(quiet, error)) << error;
    std::map<std::string, std::string> out;
    if (!prefs.Entries().empty()) out["prefs"] = prefs.Serialize();
    for (const char* name : {"data", "recordedVideos"})
      if (const std::string* bytes = prefs.File(name)) out[name] = *bytes;
    return out;
  };
  // The line of `manifest` that lists `name`.
  auto lineOf = [&](const std::string& manifest, const std::string& name) {
    std::istringstream in(played.at(manifest));
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("file " + name + " ")) return line;
    return std::string();
  };
  auto check = [&](const std::string& target, const std::string& damaged) {
    std::ofstream(dir / target, std::ios::binary | std::ios::trunc) << damaged;
    const auto loaded = load();
    for (const char* name : {"prefs", "data", "recordedVideos"}) {
      // Newest first, the copies a load may take, up to the first that is surely whole and reachable:
      // anything older than that would lose what it holds. (A damaged manifest line can still name its
      // file rightly, a hex digit changed in case, so the copies of the generations before count too.)
      std::vector<std::string> acceptable;
      for (const auto& [g, listed] : generations) {
        const std::string manifest = "manifest.g" + std::to_string(g);
        if (listed.at(name) == target) continue;
        acceptable.push_back(listed.at(name));
        if (target != manifest || damaged.find("\n" + lineOf(manifest, name) + "\n") != std::string::npos)
          break;
      }
      const std::string got = loaded.count(name) ? loaded.at(name) : "(none)";
      if (acceptable.empty()) {  // every generation shares the damaged copy: only it is lost
        EXPECT_EQ(got, "(none)") << name;
        continue;
      }
      EXPECT_TRUE(std::any_of(acceptable.begin(), acceptable.end(),
                              [&](const std::string& file) { return got == played.at(file); }))
          << name << " is not " << acceptable.back() << " or newer";
    }
    // Back as it was: the loader moved only the damaged file aside.
    fs::remove(dir / (target + ".bad-1"));
    std::ofstream(dir / target, std::ios::binary | std::ios::trunc) << played.at(target);
  };
  for (const auto& [target, whole] : played) {
    if (!target.starts_with("manifest.g") && !target.starts_with("prefs.g") &&
        !target.starts_with("data.g") && !target.starts_with("recordedVideos.g"))
      continue;
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
      SCOPED_TRACE(target + " cut at " + std::to_string(cut));
      check(target, whole.substr(0, cut));
    }
    for (std::size_t bit = 3; bit < whole.size() * 8; bit += 8) {
      SCOPED_TRACE(target + " bit " + std::to_string(bit));
      std::string flipped = whole;
      flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
      check(target, flipped);
    }
  }
}

// The worst case of a player who never recorded a clip: every generation names the same clip list, and
// one flipped bit in it must cost nothing but that list.
TEST_F(SaveDamage, AFlippedBitInTheSharedClipListKeepsTheChannel) {
  {
    SaveScript& s = Start().Save();
    for (int i = 0; i < 8; ++i) s.CreateVideo(0, 0, 0, 0, 0, "video", 0);
    s.money = 50500;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.Save());
  }
  session.reset();
  const Bytes played = Files();
  std::map<std::string, std::string> newest;
  std::uint64_t highest = 0;
  for (const auto& [name, bytes] : played)
    if (name.starts_with("manifest.g") && std::stoull(name.substr(10)) > highest)
      highest = std::stoull(name.substr(10)), newest = Listed(bytes);
  const std::string clips = newest.at("recordedVideos");
  Bytes broken = played;
  broken[clips][broken[clips].size() / 2] ^= 0x01;
  Put(broken);
  SaveScript& s = Start().Save();
  EXPECT_FLOAT_EQ(s.money, 50500);
  EXPECT_EQ(s.videos.size(), 8u);
  session.reset();
  for (const auto& [name, bytes] : played)
    if (name != clips) {
      EXPECT_TRUE(Files().count(name)) << name << " was removed";
    }
  // And the next start, now whole, still has the channel.
  SaveScript& again = Start().Save();
  EXPECT_FLOAT_EQ(again.money, 50500);
  EXPECT_EQ(again.videos.size(), 8u);
  EXPECT_FALSE(again.saveNotice->ActiveSelf());
}

// A file lost in every generation: the others still load. Videos whose clip list is gone find their
// recordings on disk again; a store lost everywhere keeps the videos (counted from their own file).
TEST_F(SaveDamage, AFileDamagedInEveryGenerationLeavesTheOthers) {
  {
    SaveScript& s = Start().Save();
    fs::create_directories(dir / "recordings");
    for (const char* clip : {"clip-1.mp4", "clip-2.mp4", "clip-2-2.mp4"})
      std::ofstream(dir / "recordings" / clip) << "c";
    s.AddNewVideoPath((dir / "recordings" / "clip-1.mp4").string());
    s.AddNewVideoPath((dir / "recordings" / "clip-2-2.mp4").string());
    s.CreateVideo(Video::kFirstRecorded + 1, 0, 0, 0, 0, "mine", 0);
    s.CreateVideo(0, 0, 0, 0, 0, "stock", 0);
    s.money = 321;
    ASSERT_TRUE(s.Save());
  }
  session.reset();
  const Bytes played = Files();
  struct Case {
    const char* file;
    float money;
    std::size_t videos;
    std::vector<std::string> clips;
  };
  const Case cases[] = {
      {"recordedVideos", 321, 2, {"recordings/clip-1.mp4", "recordings/clip-2-2.mp4"}},
      {"data", 321, 0, {"recordings/clip-1.mp4", "recordings/clip-2-2.mp4"}},
      {"prefs", 0, 2, {"recordings/clip-1.mp4", "recordings/clip-2-2.mp4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Bytes broken = played;
    for (auto& [name, bytes] : broken)
      if (name.starts_with(std::string(c.file) + ".g")) bytes = "damaged";
    Put(broken);
    SaveScript& s = Start().Save();
    if (std::string(c.file) == "prefs")
      EXPECT_FLOAT_EQ(s.money, 25) << "a store lost everywhere starts with the gift";
    else
      EXPECT_FLOAT_EQ(s.money, c.money);
    EXPECT_EQ(s.videos.size(), c.videos);
    ASSERT_EQ(s.videoPaths.size(), c.clips.size());
    for (std::size_t i = 0; i < c.clips.size(); ++i) EXPECT_EQ(s.videoPaths[i].value_or(""), c.clips[i]);
    EXPECT_EQ(s.ClipPath(1).value_or(""), (dir / "recordings" / "clip-2-2.mp4").string());
    EXPECT_TRUE(s.saveNotice->ActiveSelf());
  }
}

// Recorded clips are kept relative to the data folder, so the folder can move; older saves that hold
// absolute paths into a folder since moved still find their clips.
TEST_F(SaveDamage, ClipPathsFollowTheDataFolderWhenItMoves) {
  fs::create_directories(dir / "recordings");
  std::ofstream(dir / "recordings" / "clip-1.mp4") << "c";
  {
    SaveScript& s = Start().Save();
    s.AddNewVideoPath((dir / "recordings" / "clip-1.mp4").string());
    s.videoPaths.emplace_back("/nowhere/old-place/recordings/clip-1.mp4");  // as an older save stored it
    s.videoPaths.emplace_back("/elsewhere/outside.mp4");
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(s.videoPaths[0].value_or(""), "recordings/clip-1.mp4");
  }
  session.reset();
  TempDir moved{"plk-moved"};
  fs::remove(moved.path);
  fs::rename(dir, moved.path);
  fs::create_directories(dir);  // for the fixture's own clean-up
  SaveSession there(moved.path, *content);
  SaveScript& s = there.Save();
  const std::string clip = (moved.path / "recordings" / "clip-1.mp4").string();
  EXPECT_EQ(s.ClipPath(0).value_or(""), clip);
  EXPECT_EQ(s.ClipPath(1).value_or(""), clip) << "an old absolute path, found in the moved folder";
  EXPECT_EQ(s.ClipPath(2).value_or(""), "/elsewhere/outside.mp4") << "kept as it was";
}

}  // namespace
}  // namespace plk
