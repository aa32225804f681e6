// Export and import of a channel: what an export holds, what checking refuses, and what an import leaves.
#include "game/ChannelExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/SaveScript.h"
#include "game/VideoFile.h"
#include "platform/base/Base64.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Log.h"
#include "platform/storage/SaveTransaction.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;
// Builds real saves in temporary folders, packs them, and checks or imports the result. `Fill` and
// `Save` write a channel to disk, `Loaded` reads one back into a new store, and `Export` packs
// what is on disk. The tests mostly compare files and reloaded stores, not the objects that wrote
// them. This one fixed time goes into the exports, so two exports of one save can be compared byte
// for byte and dated file names are known beforehand.
constexpr std::int64_t kMadeAt = 1'798'000'000;  // 2026-12-23 04:26:40 UTC

// A whole save of a channel: every saved field, `videos` videos, the last of them on recorded clip 0.
struct Channel {
  float money = 125.5f;
  std::int32_t level = 4;
  float followers = 77;
  // With a clip given, the last video uses it, so a clip needs at least one video here.
  int videos = 3;
  std::string clip{};  // the recorded clip's bytes; empty for none
};

// Writes a value under each saved key, then the channel's own values, the video file and the clip
// list. The visitor takes each field's type from its member pointer, so a field newly added to
// `SavedFields` is covered without a change here.
void Fill(PlayerPrefs& prefs, const Channel& c) {
  for (const SavedField& f : SavedFields())
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(std::declval<SaveScript&>().*member)>;
          // Numbers are stored as the fallback plus 1.5 or plus 1, so a field lost on the way
          // cannot pass for one that came through with its default.
          if constexpr (std::is_same_v<T, std::string>)
            prefs.SetString(f.key, std::string("x") + f.key);
          else if constexpr (std::is_same_v<T, float>)
            prefs.SetFloat(f.key, f.fallback + 1.5f);
          else
            prefs.SetInt(f.key, static_cast<std::int32_t>(f.fallback) + 1);
        },
        f.member);
  // These come after the loop so that they replace whatever it wrote under the same keys.
  prefs.SetFloat("money", c.money);
  prefs.SetInt("level", c.level);
  prefs.SetFloat("followers", c.followers);
  prefs.SetInt("videos", c.videos);
  std::vector<Video> videos;
  // With three videos and a clip the indexes are 0, 1 and `kFirstRecorded`; without a clip they
  // are 0, 1 and 2.
  for (int i = 0; i < c.videos; ++i)
    videos.emplace_back(i == c.videos - 1 && !c.clip.empty() ? Video::kFirstRecorded : i, 1.f * i, 0.f, 0.f,
                        10.f * i, "video " + std::to_string(i), false, 0.f);
  // Pointers are taken only once the vector is full: a growing vector may move its elements and
  // leave earlier pointers dangling.
  std::vector<Video*> pointers;
  for (Video& v : videos) pointers.push_back(&v);
  std::string bytes;
  ASSERT_TRUE(videofile::EncodeVideos(pointers, {}, bytes));
  prefs.SetFile(SaveScript::kVideoFile, bytes);
  // The path is relative to the save folder. Without a clip an empty list is still encoded and
  // stored, so the clip list file is set for each channel.
  std::vector<std::optional<std::string>> paths;
  if (!c.clip.empty()) paths.push_back(std::string(SaveScript::kRecordingsFolder) + "/clip-1.mp4");
  auto list = videofile::EncodePaths(paths);
  prefs.SetFile(SaveScript::kClipsFile, std::string(list.begin(), list.end()));
}

// Writes the channel into `dir` as the game saves it; the clip into its recordings.
void Save(const std::string& dir, const Channel& c) {
  fs::create_directories(dir);
  // Loading before filling lets a second `Save` into the same folder continue what is there as the
  // next generation. An ASSERT that fails in here leaves only this helper; the calling test goes
  // on.
  PlayerPrefs prefs(dir + "/prefs");
  SaveScript::PrepareStore(prefs);
  Log log;
  std::string error;
  ASSERT_TRUE(prefs.Load(log, error)) << error;
  Fill(prefs, c);
  ASSERT_TRUE(prefs.Flush());
  if (!c.clip.empty()) {
    ASSERT_TRUE(files::MakeDirectories(dir + "/recordings", error));
    ASSERT_TRUE(files::WriteAtomic(dir + "/recordings/clip-1.mp4", c.clip, error));
  }
}

// Also used on a folder that does not exist yet: that must load without an error, as an empty
// store.
std::unique_ptr<PlayerPrefs> Loaded(const std::string& dir) {
  auto prefs = std::make_unique<PlayerPrefs>(dir + "/prefs");
  SaveScript::PrepareStore(*prefs);
  Log log;
  std::string error;
  EXPECT_TRUE(prefs->Load(log, error)) << error;
  return prefs;
}

// Every file of a folder and its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    // Only regular files count, so an empty folder left behind would not show in a comparison.
    if (!e.is_regular_file()) continue;
    std::string error;
    out[fs::relative(e.path(), dir).string()] = *files::Read(e.path().string(), error);
  }
  return out;
}

std::string Export(const std::string& dir, bool withClips) {
  // Reads the save afresh from disk, so the export holds what was flushed.
  auto prefs = Loaded(dir);
  std::string error;
  auto bytes = ChannelExport::Pack(*prefs, dir, withClips, kMadeAt, error);
  // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value; a
  // failed pack gives an empty string.
  EXPECT_TRUE(bytes) << error;
  return bytes.value_or("");
}

TEST(ChannelExport, CarriesTheNewestGenerationByteForByte) {
  TempDir dir("export");
  Save(dir.File("a"), {.clip = "clip bytes"});
  // Only the preferences differ from the first save: videos and clip list are the same.
  Save(dir.File("a"), {.money = 900, .level = 6, .clip = "clip bytes"});  // generation 2
  SaveArchive::Refusal refusal;
  std::string error;
  auto archive = SaveArchive::Decode(Export(dir.File("a"), true), {1 << 20, 1 << 20}, refusal, error);
  ASSERT_TRUE(archive) << error;
  EXPECT_EQ(archive->madeAt, kMadeAt);
  // Each file as generation 2's manifest names it (an unchanged file is shared with generation 1).
  auto manifest = SaveTransaction::ParseManifest(*files::Read(dir.File("a/manifest.g2"), error), 2, error);
  ASSERT_TRUE(manifest) << error;
  // The preferences, the video file and the clip list.
  ASSERT_EQ(manifest->size(), 3u);
  for (const SaveTransaction::Entry& m : *manifest) {
    SCOPED_TRACE(m.name);
    const SaveArchive::Entry* e = archive->Find(SaveArchive::Kind::SaveFile, m.name);
    ASSERT_NE(e, nullptr);
    // The archive uses the plain name, while on disk the bytes lie under the file name the
    // manifest gives, which may belong to an older generation.
    EXPECT_EQ(e->bytes, *files::Read(dir.File("a/" + m.file), error));
  }
  const SaveArchive::Entry* clip = archive->Find(SaveArchive::Kind::Clip, "recordings/clip-1.mp4");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->bytes, "clip bytes");
}

TEST(ChannelExport, TheCodeIsTheContainerWithoutClips) {
  TempDir dir("export");
  Save(dir.File("a"), {.clip = "clip bytes"});
  auto prefs = Loaded(dir.File("a"));
  auto code = Base64Decode(ChannelExport::Code(*prefs, kMadeAt));
  ASSERT_TRUE(code);
  // Holds only because both sides are packed with the same `kMadeAt`.
  EXPECT_EQ(*code, Export(dir.File("a"), false));
  EXPECT_EQ(Export(dir.File("a"), false).find("clip bytes"), std::string::npos);
}

TEST(ChannelExport, SummarySaysWhatComesIn) {
  TempDir dir("export");
  Save(dir.File("a"), {.money = 1234.5f, .level = 9, .followers = 4321, .videos = 5, .clip = "c"});
  std::string error;
  auto checked = ChannelExport::Check(Export(dir.File("a"), true), error);
  ASSERT_TRUE(checked) << error;
  EXPECT_EQ(checked->summary.level, 9);
  EXPECT_FLOAT_EQ(checked->summary.money, 1234.5f);
  EXPECT_FLOAT_EQ(checked->summary.followers, 4321);
  EXPECT_EQ(checked->summary.videos, 5);
  EXPECT_EQ(checked->summary.clips, 1u);
  EXPECT_EQ(checked->summary.exportedAt, kMadeAt);
  // The same from the text code, wrapped as a mail program would.
  auto prefs = Loaded(dir.File("a"));
  std::string code = ChannelExport::Code(*prefs, kMadeAt);
  // Each inserted break shifts the rest by one, so the step is 61 for lines of 60 characters:
  // breaks land at 60, 121, 182 and so on.
  for (std::size_t at = 60; at < code.size(); at += 61) code.insert(at, "\n");
  auto fromCode = ChannelExport::Check(code, error);
  ASSERT_TRUE(fromCode) << error;
  EXPECT_EQ(fromCode->summary.level, 9);
  // The save has a clip, but the text code leaves clips out.
  EXPECT_EQ(fromCode->summary.clips, 0u);
}

TEST(ChannelExport, EveryCutAndBitFlipIsRefused) {
  TempDir dir("export");
  Save(dir.File("a"), {.videos = 2, .clip = "abc"});
  const std::string whole = Export(dir.File("a"), true);
  std::string error;
  // The untouched export has to pass first, or the refusals below would prove nothing.
  ASSERT_TRUE(ChannelExport::Check(whole, error)) << error;
  for (std::size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE("cut to " + std::to_string(n));
    EXPECT_FALSE(ChannelExport::Check(whole.substr(0, n), error));
    EXPECT_TRUE(error.starts_with("Not imported: ")) << error;
  }
  for (std::size_t at = 0; at < whole.size(); at += 3) {
    std::string flipped = whole;
    // Stepping by 3 while choosing the bit by `at % 8` goes through all eight bit positions: 0, 3,
    // 6, 1, 4, 7, 2, 5, then again.
    flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
    SCOPED_TRACE("bit flip at " + std::to_string(at));
    EXPECT_FALSE(ChannelExport::Check(flipped, error));
  }
  // Cut before encoding, so the text is still valid Base64 and the refusal has to come from the
  // container inside.
  const std::string code = Base64Encode(whole.substr(0, whole.size() - 1));
  EXPECT_FALSE(ChannelExport::Check(code, error));
}

// A well-formed container whose content is wrong: refused with the reason.
TEST(ChannelExport, RefusesForeignNewerAndImplausibleExports) {
  TempDir dir("export");
  Save(dir.File("a"), {.videos = 2, .clip = ""});
  SaveArchive::Refusal refusal;
  std::string error;
  const SaveArchive good =
      *SaveArchive::Decode(Export(dir.File("a"), false), {1 << 20, 1 << 20}, refusal, error);
  // Changes a copy of the good archive and encodes it anew, so the container itself is sound and
  // only its content can be the reason for refusal.
  auto with = [&](auto change) {
    SaveArchive a = good;
    change(a);
    return a.Encode();
  };
  // Returns a reference into the given archive, so writing to it changes that archive.
  auto prefsOf = [](SaveArchive& a) -> std::string& {
    for (auto& e : a.entries)
      if (e.name == "prefs") return e.bytes;
    throw std::logic_error("no prefs");
  };
  std::string newer = good.Encode();
  // Patched in the encoded bytes, not through `with`. The refusal must name the newer version, not
  // report a file that is no export.
  newer[8] = 2;
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  const Case cases[] = {
      {"a picture", "\x89PNG\r\n\x1a\n0000000000000000000000", "not a progress export"},
      {"empty", "", "not a progress export"},
      {"a newer format", newer, "newer version"},
      {"no preferences",
       with([](SaveArchive& a) { std::erase_if(a.entries, [](auto& e) { return e.name == "prefs"; }); }),
       "holds no progress"},
      {"an unknown file", with([](SaveArchive& a) {
         a.entries.push_back({SaveArchive::Kind::SaveFile, "passwd", "x"});
       }),
       "does not know"},
      {"a clip outside its folder", with([](SaveArchive& a) {
         // The name starts with the right folder and leaves it through `..`, so checking the
         // prefix alone would let it in.
         a.entries.push_back({SaveArchive::Kind::Clip, "recordings/../../evil.mp4", "x"});
       }),
       "unsafe name"},
      {"a video count the file does not hold", with([&](SaveArchive& a) {
         std::string& bytes = prefsOf(a);
         // Both texts are 12 characters long, so only the count changes: 7 claimed against 2 in
         // the video file. The search relies on `.videos = 2` above; with another count it finds
         // nothing and `replace` throws.
         bytes.replace(bytes.find("i 6:videos 2"), 12, "i 6:videos 7");
       }),
       "does not add up"},
      {"unreadable preferences", with([&](SaveArchive& a) { prefsOf(a) = "plinkora-prefs 1\nq junk\n"; }),
       "preferences cannot be read"},
      {"an unreadable video file", with([](SaveArchive& a) {
         // The entry stays and only its bytes are spoiled, so this tests decoding, not a missing
         // file.
         for (auto& e : a.entries)
           if (e.name == "data") e.bytes = "not a list";
       }),
       "data cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ChannelExport::Check(c.bytes, error));
    // The reason is compared as well, so a case refused for some other cause fails.
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(ChannelExport, ImportIntoAnEmptyFolderGivesTheSameChannel) {
  TempDir dir("export");
  Save(dir.File("a"), {.money = 50, .level = 3, .videos = 4, .clip = "recorded"});
  std::string error;
  auto checked = ChannelExport::Check(Export(dir.File("a"), true), error);
  ASSERT_TRUE(checked) << error;
  // Folder `b` does not exist yet, which makes this the import with no channel to back up.
  auto target = Loaded(dir.File("b"));
  ASSERT_TRUE(ChannelExport::Import(*target, dir.File("b"), *checked, dir.File("backup"), kMadeAt, error))
      << error;
  EXPECT_FALSE(fs::exists(dir.File("backup")));  // nothing was there to keep
  // Both are read from disk again, so the import must have been written out and not just held in
  // `target`.
  auto a = Loaded(dir.File("a"));
  auto b = Loaded(dir.File("b"));
  EXPECT_EQ(b->Entries(), a->Entries());
  for (const char* name : {SaveScript::kVideoFile, SaveScript::kClipsFile}) {
    ASSERT_NE(b->File(name), nullptr);
    EXPECT_EQ(*b->File(name), *a->File(name));
  }
  EXPECT_EQ(*files::Read(dir.File("b/recordings/clip-1.mp4"), error), "recorded");
}

TEST(ChannelExport, ImportKeepsTheOldChannelAndItsClipsFirst) {
  TempDir dir("export");
  // Both channels name their clip `clip-1.mp4` but with different bytes, which forces the name
  // clash that the import has to solve.
  Save(dir.File("old"), {.money = 1, .level = 2, .videos = 1, .clip = "old clip"});
  Save(dir.File("new"), {.money = 999, .level = 12, .videos = 2, .clip = "new clip"});
  std::string error;
  auto checked = ChannelExport::Check(Export(dir.File("new"), true), error);
  ASSERT_TRUE(checked);
  auto held = Loaded(dir.File("old"));
  PlayerPrefs& prefs = *held;
  const std::string backup = ChannelExport::BackupPath(dir.File("old"), kMadeAt);
  // The backup lies beside the data folder, not inside it.
  EXPECT_EQ(fs::path(backup).parent_path(), dir.path);
  ASSERT_TRUE(ChannelExport::Import(prefs, dir.File("old"), *checked, backup, kMadeAt, error)) << error;
  // The import updates the store it was given, so the new level is there without a reload.
  EXPECT_EQ(prefs.GetInt("level"), 12);
  // The old clip stays where it was; the new one comes in beside it and the list names it there.
  EXPECT_EQ(*files::Read(dir.File("old/recordings/clip-1.mp4"), error), "old clip");
  EXPECT_EQ(*files::Read(dir.File("old/recordings/clip-1-2.mp4"), error), "new clip");
  auto paths = videofile::DecodePaths(
      std::span(reinterpret_cast<const std::uint8_t*>(prefs.File(SaveScript::kClipsFile)->data()),
                prefs.File(SaveScript::kClipsFile)->size()),
      error);
  ASSERT_TRUE(paths && paths->size() == 1);
  EXPECT_EQ(*(*paths)[0], "recordings/clip-1-2.mp4");
  // The backup brings the old channel back whole.
  auto back = ChannelExport::CheckFile(backup, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->summary.level, 2);
  EXPECT_EQ(back->summary.clips, 1u);
  // Goes through the same store that took the first import; the level is then read from disk.
  ASSERT_TRUE(ChannelExport::Import(prefs, dir.File("old"), *back, dir.File("backup2"), kMadeAt, error));
  EXPECT_EQ(Loaded(dir.File("old"))->GetInt("level"), 2);
}

TEST(ChannelExport, ARefusedImportChangesNothing) {
  TempDir dir("export");
  Save(dir.File("a"), {.videos = 2, .clip = "c"});
  const std::string whole = Export(dir.File("a"), true);
  // Taken of the whole temporary folder after exporting, so it covers the save and anything a
  // refused check might leave beside it.
  const auto before = Snapshot(dir.path);
  std::string error;
  EXPECT_FALSE(ChannelExport::CheckFile(dir.File("missing.plinkora"), error));
  EXPECT_NE(error.find("does not exist"), std::string::npos);
  for (std::size_t n : {std::size_t{0}, std::size_t{9}, whole.size() / 2, whole.size() - 1}) {
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is checked.
    std::ofstream(dir.File("cut.plinkora"), std::ios::binary) << whole.substr(0, n);
    EXPECT_FALSE(ChannelExport::CheckFile(dir.File("cut.plinkora"), error));
    // Removed each time, or the final snapshot would differ because of the test's own file.
    fs::remove(dir.File("cut.plinkora"));
  }
  EXPECT_EQ(Snapshot(dir.path), before);
}

TEST(ChannelExport, DownloadFolderFollowsTheDesktopsSetting) {
  TempDir dir("export");
  const char* oldHome = std::getenv("HOME");
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  // Copied before the variables are set, since `setenv` may invalidate the pointers that `getenv`
  // returned. `oldConfig` is later tested only for null.
  const std::string home = oldHome ? oldHome : "";
  const std::string config = oldConfig ? oldConfig : "";
  setenv("HOME", dir.path.c_str(), 1);
  setenv("XDG_CONFIG_HOME", dir.File("cfg").c_str(), 1);
  struct Case {
    const char* name;
    const char* dirs;  // nullptr: no user-dirs.dirs
    std::string want;
  };
  const Case cases[] = {
      {"no setting", nullptr, dir.File("Downloads")},
      {"relative to home", "XDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOWNLOAD_DIR=\"$HOME/Pobrane\"\n",
       dir.File("Pobrane")},
      {"absolute", "XDG_DOWNLOAD_DIR=\"/srv/dl\"\n", "/srv/dl"},
      {"the home folder itself", "XDG_DOWNLOAD_DIR=\"$HOME/\"\n", dir.File("Downloads")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's setting, so a case without a file really has none.
    fs::remove_all(dir.File("cfg"));
    if (c.dirs) {
      fs::create_directories(dir.File("cfg"));
      std::ofstream(dir.File("cfg/user-dirs.dirs")) << c.dirs;
    }
    EXPECT_EQ(ChannelExport::DownloadFolder(), c.want);
  }
  EXPECT_EQ(ChannelExport::DatedName(ChannelExport::kExportPrefix, kMadeAt),
            "plinkora-2026-12-23-042640.plinkora");
  // The checks above are all EXPECTs, so a failed one still reaches this point and later tests get
  // their environment back.
  setenv("HOME", home.c_str(), 1);
  // A variable that was not set is removed again, because set but empty is a different state.
  if (oldConfig)
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

TEST(ChannelExport, NewestExportIsTheLatestDatedOne) {
  TempDir dir("export");
  // The wanted file is neither first nor last written. The backup bears a later date but another
  // prefix, and `other.plinkora` has no date, so neither may win.
  for (const char* name : {"plinkora-2026-01-02-000000.plinkora", "plinkora-2026-03-01-000000.plinkora",
                           "plinkora-before-import-2027-01-01-000000.plinkora", "other.plinkora"})
    std::ofstream(dir.File(name)) << "x";
  EXPECT_EQ(ChannelExport::NewestExport(dir.path.string()), dir.File("plinkora-2026-03-01-000000.plinkora"));
  // A folder that does not exist gives an empty path, not an error.
  EXPECT_EQ(ChannelExport::NewestExport(dir.File("none")), "");
}

}  // namespace
}  // namespace plk
