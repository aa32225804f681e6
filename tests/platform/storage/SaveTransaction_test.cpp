#include "platform/storage/SaveTransaction.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/base/FileSystem.h"
#include "platform/base/Log.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;

class SaveTransactionFiles : public ::testing::Test {
 protected:
  std::string Read(const std::string& name) const {
    std::ifstream in(temp.File(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(temp.File(name), std::ios::binary | std::ios::trunc) << bytes;
  }
  // A fresh loader's view of the directory: the generation it picks.
  std::uint64_t LoadedGeneration(SaveTransaction::Files* files = nullptr) {
    SaveTransaction loader(temp.path.string());
    SaveTransaction::Loaded loaded;
    std::string error;
    EXPECT_TRUE(loader.Load(log, loaded, error)) << error;
    if (files) *files = loaded.files;
    return loaded.generation;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(temp.path)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  void Commit(SaveTransaction& t, const SaveTransaction::Files& files) {
    std::string error;
    ASSERT_TRUE(t.Commit(files, error)) << error;
  }

  TempDir temp{"plk-transaction"};
  Log log;
};

// Every cut and every single flipped bit of every file of the newest save is seen, and costs only that
// file: it comes from the save before, the others stay the newest, and damaged bytes never load. A
// damaged manifest still leads to the files its intact lines name.
TEST_F(SaveTransactionFiles, EveryCutAndEveryFlippedBitCostsOnlyTheFileItHits) {
  const SaveTransaction::Files older{
      {"prefs", "money 1\n"}, {"data", std::string("\x00\x01videos", 8)}, {"recordedVideos", "clip a"}};
  const SaveTransaction::Files newer{
      {"prefs", "money 2\n"}, {"data", std::string("\x00\x02videos", 8)}, {"recordedVideos", "clip b"}};
  SaveTransaction t(temp.path.string());
  Commit(t, older);
  Commit(t, newer);
  const std::string manifest = Read("manifest.g2");
  // The names whose manifest line is still whole in `damaged`: those surely keep the newer file.
  auto intactLines = [&](const std::string& damaged) {
    std::set<std::string> names;
    std::istringstream whole(manifest);
    for (std::string line; std::getline(whole, line);)
      if (line.starts_with("file ") && damaged.find("\n" + line + "\n") != std::string::npos)
        names.insert(line.substr(5, line.find(' ', 5) - 5));
    return names;
  };
  for (const std::string name : {"manifest.g2", "prefs.g2", "data.g2", "recordedVideos.g2"}) {
    const std::string whole = Read(name);
    auto expect = [&](const std::string& damaged) {
      Write(name, damaged);
      SaveTransaction::Files files;
      LoadedGeneration(&files);
      std::set<std::string> fresh;
      if (name == "manifest.g2")
        fresh = intactLines(damaged);
      else
        fresh = {"prefs", "data", "recordedVideos"}, fresh.erase(name.substr(0, name.size() - 3));
      for (const auto& [file, bytes] : older) {
        if (fresh.count(file)) {
          EXPECT_EQ(files.at(file), newer.at(file)) << file;
        } else {  // a damaged line may still say the same (a hex digit's case): never damaged bytes, though
          EXPECT_TRUE(files.at(file) == bytes || files.at(file) == newer.at(file)) << file;
        }
      }
      // The damaged file was kept aside; put the whole one back for the next try.
      ASSERT_TRUE(fs::exists(temp.File(name + ".bad-1")));
      fs::remove(temp.File(name + ".bad-1"));
      Write(name, whole);
    };
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
      SCOPED_TRACE(name + " cut at " + std::to_string(cut));
      expect(whole.substr(0, cut));
    }
    for (std::size_t bit = 0; bit < whole.size() * 8; ++bit) {
      SCOPED_TRACE(name + " bit " + std::to_string(bit));
      std::string flipped = whole;
      flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
      expect(flipped);
    }
    SaveTransaction::Files files;
    EXPECT_EQ(LoadedGeneration(&files), 2u);
    EXPECT_EQ(files, newer);
  }
}

// A file every generation shares (one that never changed) damaged: only it is lost, the rest loads from
// the newest save, and the saves after that start remove nothing that was on disk, so every generation
// it had stays to fall back to until a start finds everything whole again.
TEST_F(SaveTransactionFiles, DamageToASharedFileCostsOnlyItAndDefersEveryRemoval) {
  SaveTransaction t(temp.path.string());
  for (int i = 1; i <= 4; ++i)
    Commit(t, {{"prefs", "money " + std::to_string(i)}, {"recordedVideos", "never changes"}});
  ASSERT_TRUE(fs::exists(temp.File("recordedVideos.g1")));
  ASSERT_FALSE(fs::exists(temp.File("recordedVideos.g2"))) << "shared, not written again";
  std::string shared = Read("recordedVideos.g1");
  shared[shared.size() / 2] ^= 0x10;
  Write("recordedVideos.g1", shared);
  const auto before = Names();

  SaveTransaction damaged(temp.path.string());
  SaveTransaction::Loaded loaded;
  std::string error;
  ASSERT_TRUE(damaged.Load(log, loaded, error)) << error;
  EXPECT_TRUE(loaded.damaged);
  EXPECT_EQ(loaded.files.at("prefs"), "money 4");
  EXPECT_EQ(loaded.files.count("recordedVideos"), 0u);
  EXPECT_EQ(loaded.lost, std::vector<std::string>{"recordedVideos"});
  for (int i = 0; i < 8; ++i)
    Commit(damaged, {{"prefs", "later " + std::to_string(i)}, {"recordedVideos", "rebuilt"}});
  for (const std::string& name : before)
    if (name != "recordedVideos.g1") {
      EXPECT_TRUE(fs::exists(temp.File(name))) << name << " was removed";
    }
  EXPECT_TRUE(fs::exists(temp.File("recordedVideos.g1.bad-1")));
  // What this session wrote beyond the backups it keeps does go.
  EXPECT_LT(Names().size(), before.size() + 16)
      << "eight commits wrote 17 files: those beyond the kept generations go";

  // A whole start collects again: back to the newest generations and their files.
  SaveTransaction whole(temp.path.string());
  ASSERT_TRUE(whole.Load(log, loaded, error)) << error;
  EXPECT_FALSE(loaded.damaged);
  EXPECT_EQ(loaded.files.at("recordedVideos"), "rebuilt");
  Commit(whole, {{"prefs", "whole"}, {"recordedVideos", "rebuilt"}});
  std::size_t manifests = 0;
  for (const std::string& name : Names()) manifests += name.starts_with("manifest.g");
  EXPECT_EQ(manifests, 4u) << "the newest and three backups";
}

// A file far bigger than its kind can be is damage, refused before it is read: a sparse manifest of
// 64 GiB or an oversized file must not take the memory it claims.
TEST_F(SaveTransactionFiles, AFileOverItsLimitIsDamageAndIsNeverRead) {
  SaveTransaction t(temp.path.string());
  Commit(t, {{"prefs", "a"}, {"data", "old"}});
  Commit(t, {{"prefs", "b"}, {"data", "new"}});
  // The newest generation's data grown past its limit, and a huge sparse manifest of a later number.
  Write("data.g2", std::string(100, 'x'));
  Write("manifest.g99", "");
  ASSERT_EQ(::truncate(temp.File("manifest.g99").c_str(), std::int64_t{64} << 30), 0);
  SaveTransaction loader(temp.path.string());
  loader.SetLimit("data", 50);
  SaveTransaction::Loaded loaded;
  std::string error;
  ASSERT_TRUE(loader.Load(log, loaded, error)) << error;
  EXPECT_EQ(loaded.files.at("prefs"), "b");
  EXPECT_EQ(loaded.files.at("data"), "old");
  EXPECT_TRUE(fs::exists(temp.File("manifest.g99.bad-1")));
  EXPECT_TRUE(fs::exists(temp.File("data.g2.bad-1")));
  EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [](const auto& line) {
    return line.text.find("more than the 50") != std::string::npos;
  }));
}

// A link planted where the next generation's file or the manifest's temporary goes is replaced, never
// written through: the file it points at stays as it was.
TEST_F(SaveTransactionFiles, WritesNeverFollowALinkPlantedInTheFolder) {
  TempDir outside{"plk-outside"};
  const std::string victim = outside.File("victim");
  std::ofstream(victim) << "keep me";
  SaveTransaction t(temp.path.string());
  Commit(t, {{"prefs", "a"}});
  fs::create_symlink(victim, temp.File("prefs.g2"));
  fs::create_symlink(victim, temp.File("manifest.g2.tmp"));
  Commit(t, {{"prefs", "b"}});
  std::ifstream in(victim);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "keep me");
  SaveTransaction::Files files;
  EXPECT_EQ(LoadedGeneration(&files), 2u);
  EXPECT_EQ(files.at("prefs"), "b");
  EXPECT_FALSE(fs::is_symlink(temp.File("prefs.g2")));
  // The single files written crash-safe (the leaderboard, the reminders) alike, at their name or their
  // temporary's.
  fs::create_symlink(victim, temp.File("board.json"));
  fs::create_symlink(victim, temp.File("board.json.tmp"));
  std::string error;
  ASSERT_TRUE(files::WriteAtomic(temp.File("board.json"), "new board", error)) << error;
  EXPECT_EQ(Read("board.json"), "new board");
  EXPECT_FALSE(fs::is_symlink(temp.File("board.json")));
  std::ifstream again(victim);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()),
            "keep me");
}

TEST_F(SaveTransactionFiles, AFailedCommitLeavesTheLastWholeSaveAndTheNextOneWorks) {
  SaveTransaction t(temp.path.string());
  Commit(t, {{"prefs", "a"}, {"data", "a"}});
  // Something occupies the name the next generation's data file would get.
  fs::create_directory(temp.File("data.g2"));
  std::string error;
  EXPECT_FALSE(t.Commit(SaveTransaction::Files{{"prefs", "b"}, {"data", "b"}}, error));
  EXPECT_NE(error.find("data.g2"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(temp.File("manifest.g2")));
  EXPECT_FALSE(fs::exists(temp.File("prefs.g2"))) << "a half-written generation is removed";
  EXPECT_EQ(LoadedGeneration(), 1u);
  Commit(t, {{"prefs", "c"}, {"data", "c"}});
  SaveTransaction::Files files;
  EXPECT_EQ(LoadedGeneration(&files), 3u);
  EXPECT_EQ(files.at("data"), "c");
}

TEST_F(SaveTransactionFiles, AMissingFileOfTheNewestSaveFallsBackAndNothingWholeStartsAnew) {
  SaveTransaction t(temp.path.string());
  Commit(t, {{"prefs", "a"}});
  Commit(t, {{"prefs", "b"}});
  fs::remove(temp.File("prefs.g2"));
  EXPECT_EQ(LoadedGeneration(), 1u);
  fs::remove(temp.File("prefs.g1"));
  EXPECT_EQ(LoadedGeneration(), 0u);
  EXPECT_TRUE(log.Contains("No whole file of the save is left; the game starts anew"));
}

}  // namespace
}  // namespace plk

namespace plk {
namespace {

// The bit-by-bit definition of the checksum, to hold the fast one to.
std::uint32_t SlowCrc32(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

// Saves already on disk carry these checksums: a checksum that changed would make every one of them look
// damaged.
TEST(SaveTransactionChecksum, MatchesTheStandardCrc32AtEveryLengthAndAlignment) {
  struct Case {
    const char* text;
    std::uint32_t crc;
  };
  const Case known[] = {{"", 0},
                        {"a", 0xE8B7BE43u},
                        {"123456789", 0xCBF43926u},
                        {"The quick brown fox jumps over the lazy dog", 0x414FA339u}};
  for (const Case& c : known) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SaveTransaction::Crc32(c.text), c.crc);
  }
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>((i * 7919) >> 3);
  for (std::size_t start = 0; start < 9; ++start)
    for (std::size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 255, 290}) {
      SCOPED_TRACE(testing::Message() << "from " << start << ", " << length << " bytes");
      const std::string_view part = std::string_view(bytes).substr(start, length);
      EXPECT_EQ(SaveTransaction::Crc32(part), SlowCrc32(part));
    }
}

}  // namespace
}  // namespace plk
