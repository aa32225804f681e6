#include "platform/SaveTransaction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Log.h"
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
  void Commit(SaveTransaction& t, const SaveTransaction::Files& files) {
    std::string error;
    ASSERT_TRUE(t.Commit(files, error)) << error;
  }

  TempDir temp{"plk-transaction"};
  Log log;
};

// Every cut and every single flipped bit of every file of the newest save is seen: the loader then
// takes the save before it, never a mix of the two and never the damaged bytes.
TEST_F(SaveTransactionFiles, EveryCutAndEveryFlippedBitOfEachFileIsDetected) {
  const SaveTransaction::Files older{
      {"prefs", "money 1\n"}, {"data", std::string("\x00\x01videos", 8)}, {"recordedVideos", "clip a"}};
  const SaveTransaction::Files newer{
      {"prefs", "money 2\n"}, {"data", std::string("\x00\x02videos", 8)}, {"recordedVideos", "clip b"}};
  SaveTransaction t(temp.path.string());
  Commit(t, older);
  Commit(t, newer);
  for (const std::string name : {"manifest.g2", "prefs.g2", "data.g2", "recordedVideos.g2"}) {
    const std::string whole = Read(name);
    auto expectOlder = [&](const std::string& damaged) {
      Write(name, damaged);
      SaveTransaction::Files files;
      EXPECT_EQ(LoadedGeneration(&files), 1u);
      EXPECT_EQ(files, older);
      // The damaged file was kept aside; put the whole one back for the next try.
      ASSERT_TRUE(fs::exists(temp.File(name + ".bad-1")));
      fs::remove(temp.File(name + ".bad-1"));
      if (name != "manifest.g2") fs::rename(temp.File("manifest.g2.bad-1"), temp.File("manifest.g2"));
    };
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
      SCOPED_TRACE(name + " cut at " + std::to_string(cut));
      expectOlder(whole.substr(0, cut));
    }
    for (std::size_t bit = 0; bit < whole.size() * 8; ++bit) {
      SCOPED_TRACE(name + " bit " + std::to_string(bit));
      std::string flipped = whole;
      flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
      expectOlder(flipped);
    }
    Write(name, whole);
    EXPECT_EQ(LoadedGeneration(), 2u);
  }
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
  EXPECT_TRUE(log.Contains("No whole save is left; the game starts anew"));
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
