/*
 * Checks a store of int, float and string entries at three levels: typed access in memory, the
 * text form that Serialize writes and Parse reads, and saving to a folder. The disk tests share a
 * fixture that gives each test an emptied folder, a path in it and a log. They save through Flush,
 * or through TakeSnapshot and then Commit, and load into a second PlayerPrefs, so the values
 * checked come from the disk and not from memory.
 */
#include "platform/storage/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Log.h"

namespace plk {
namespace {

namespace fs = std::filesystem;
using Entries = std::map<std::string, PlayerPrefs::Value, std::less<>>;

// With == a NaN would differ from itself and -0.0f would equal 0.0f; comparing the raw bits avoids
// both.
std::uint32_t Bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}

// Values compare exactly, floats by their bit pattern (NaN payloads and the sign of zero count).
void ExpectSameEntries(const Entries& actual, const Entries& expected) {
  // Equal sizes plus every expected key found means there are no extra keys either. A failed
  // ASSERT returns from this helper only; the calling test runs on.
  ASSERT_EQ(actual.size(), expected.size());
  for (const auto& [key, value] : expected) {
    SCOPED_TRACE("key '" + key + "'");
    auto it = actual.find(key);
    ASSERT_NE(it, actual.end());
    // Must come before std::get<float> below, which throws when the variant holds another type.
    ASSERT_EQ(it->second.index(), value.index());
    if (const float* f = std::get_if<float>(&value))
      EXPECT_EQ(Bits(std::get<float>(it->second)), Bits(*f));
    else
      EXPECT_EQ(it->second, value);
  }
}

TEST(PlayerPrefsValues, ReadsGiveTheDefaultWhenAbsentOrOfAnotherType) {
  PlayerPrefs prefs;
  prefs.SetInt("Money", 5);
  prefs.SetFloat("Rate", 1.5f);
  prefs.SetString("Name", "Ola");

  EXPECT_EQ(prefs.GetInt("Money"), 5);
  EXPECT_EQ(prefs.GetFloat("Rate"), 1.5f);
  EXPECT_EQ(prefs.GetString("Name"), "Ola");
  EXPECT_EQ(prefs.GetInt("Missing", 7), 7);
  // The stored type decides and nothing is converted: the float 1.5 read as an int gives the
  // default 7, not 1.
  EXPECT_EQ(prefs.GetInt("Rate", 7), 7);
  EXPECT_EQ(prefs.GetInt("Name", 7), 7);
  EXPECT_EQ(prefs.GetFloat("Money", 2.5f), 2.5f);
  EXPECT_EQ(prefs.GetString("Money", "none"), "none");
  EXPECT_EQ(prefs.GetString("Missing"), "");

  // A key holds one value of one type, so setting a string replaces the int stored under the same
  // key.
  prefs.SetString("Money", "rich");
  EXPECT_EQ(prefs.GetInt("Money", -1), -1);
  EXPECT_EQ(prefs.GetString("Money"), "rich");

  EXPECT_TRUE(prefs.HasKey("Rate"));
  prefs.DeleteKey("Rate");
  // Deleting a key that is already gone is allowed and changes nothing.
  prefs.DeleteKey("Rate");
  EXPECT_FALSE(prefs.HasKey("Rate"));
  EXPECT_EQ(prefs.GetFloat("Rate", 9), 9);
  prefs.DeleteAll();
  EXPECT_TRUE(prefs.Entries().empty());
}

TEST(PlayerPrefsText, SerializeThenParseGivesBackEveryValueExactly) {
  PlayerPrefs prefs;
  prefs.SetInt("min", std::numeric_limits<std::int32_t>::min());
  prefs.SetInt("max", std::numeric_limits<std::int32_t>::max());
  // The low bits 0x12345 are the payload. A text form that wrote just "nan" would lose them, and
  // the bitwise comparison would fail.
  prefs.SetFloat("quiet NaN payload", std::bit_cast<float>(0x7fc12345u));
  prefs.SetFloat("signalling NaN", std::bit_cast<float>(0x7f800001u));
  prefs.SetFloat("negative NaN", std::bit_cast<float>(0xffc00000u));
  prefs.SetFloat("minus zero", -0.0f);
  prefs.SetFloat("smallest denormal", std::numeric_limits<float>::denorm_min());
  prefs.SetFloat("largest", std::numeric_limits<float>::max());
  prefs.SetFloat("-inf", -std::numeric_limits<float>::infinity());
  prefs.SetFloat("tenth", 0.1f);
  // Line breaks inside a value must not end its entry; the byte count written before a string
  // tells where it stops.
  prefs.SetString("lines", "first\nsecond\r\nthird\n");
  prefs.SetString("non-ASCII", "żółć 日本 🎉");
  prefs.SetString("empty", "");
  // The explicit length 4 is needed: built from the bare literal, the string would stop at the
  // zero byte and hold only "a".
  prefs.SetString("binary", std::string("a\0b\xff", 4));
  prefs.SetString("key with\nnewline: and 3:colons", "v");
  prefs.SetInt("", 1);

  std::string text = prefs.Serialize();
  Entries parsed;
  std::string error;
  ASSERT_TRUE(PlayerPrefs::Parse(text, parsed, error)) << error;
  ExpectSameEntries(parsed, prefs.Entries());

  PlayerPrefs again;
  // Exactly one of the three branches runs for each entry, since a variant holds one type at a
  // time.
  for (const auto& [key, value] : parsed) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) again.SetInt(key, *i);
    if (const auto* f = std::get_if<float>(&value)) again.SetFloat(key, *f);
    if (const auto* s = std::get_if<std::string>(&value)) again.SetString(key, *s);
  }
  // Beyond equal values, the text itself must be reproducible byte for byte from the same entries.
  EXPECT_EQ(again.Serialize(), text);
}

TEST(PlayerPrefsText, ParseErrorsNameTheLineAndLeaveTheOutputAlone) {
  const std::string header = "plinkora-prefs 1\n";
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"no header", "i 1:a 5\n", "not a preference file (missing header)"},
      {"other version", "plinkora-prefs 2\ni 1:a 5\n", "not a preference file (missing header)"},
      {"bad integer", header + "i 1:a x\n", "line 2: bad integer"},
      {"integer out of range", header + "i 1:a 2147483648\n", "line 2: bad integer"},
      {"bad float", header + "i 1:a 1\nf 1:b zz\n", "line 3: bad float"},
      {"float wider than 32 bits", header + "f 1:b 1ffffffff\n", "line 2: bad float"},
      {"unknown type", header + "s 1:a 3:x\ny\nq 1:b 1\n", "line 4: unknown entry type"},
      {"key runs past the end", header + "i 9:ab 1\n", "line 2: expected a type letter and a key"},
      {"missing space", header + "i1:a 1\n", "line 2: expected a type letter and a key"},
      {"string runs past the end", header + "s 1:a 10:short\n", "line 2: bad string"},
      {"no final newline", header + "i 1:a 1", "line 2: expected the end of the line"},
      {"trailing junk", header + "i 1:a 1 2\n", "line 2: expected the end of the line"},
      {"huge count", header + "s 99999999999999999999999:a 1:x\n",
       "line 2: expected a type letter and a key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts non-empty so that a parser which cleared or partly filled the output before failing
    // would be caught. "bad float" has a good entry ahead of the bad one for the same reason.
    Entries out{{"kept", 1}};
    std::string error;
    EXPECT_FALSE(PlayerPrefs::Parse(c.text, out, error));
    EXPECT_EQ(error, c.error);
    ExpectSameEntries(out, Entries{{"kept", 1}});
  }
  Entries empty;
  std::string error;
  EXPECT_TRUE(PlayerPrefs::Parse(header, empty, error)) << "a header alone is an empty store";
}

// Fixture for the disk tests. GoogleTest builds a new object for each test, so the log starts
// empty every time and its line counts belong to that test alone.
class PlayerPrefsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes running side by side out of each
    // other's folders.
    dir = fs::temp_directory_path() / ("plk-prefs-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An aborted run may have left a folder of the same name, and its files would upset the exact
    // listings below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "prefs.txt").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  static void Write(const std::string& file, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the caller goes on.
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Sorted because directory_iterator gives names in no particular order, while the tests compare
  // whole lists.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
  std::string path;
  Log log;
};

TEST_F(PlayerPrefsFile, FlushKeepsAFewGenerationsWithTheirFilesAndNoTemporary) {
  PlayerPrefs prefs(path);
  prefs.SetString("Name", "Zoë");
  // Set once and never changed, unlike "videos", which gets new content before each flush; this is
  // what makes clips.g1 the only copy.
  prefs.SetFile("clips", "same every time");
  for (int level = 1; level <= 6; ++level) {
    prefs.SetInt("Level", level);
    prefs.SetFile("videos", "videos " + std::to_string(level));
    ASSERT_TRUE(prefs.Flush(&log));
  }
  // Four generations (3..6); the unchanged file is written once and shared by all of them.
  EXPECT_EQ(Files(),
            (std::vector<std::string>{"clips.g1", "manifest.g3", "manifest.g4", "manifest.g5", "manifest.g6",
                                      "prefs.txt.g3", "prefs.txt.g4", "prefs.txt.g5", "prefs.txt.g6",
                                      "videos.g3", "videos.g4", "videos.g5", "videos.g6"}));
  PlayerPrefs loaded(path);
  // Load must replace what the store holds: if it merged, this entry would survive and the sizes
  // would differ.
  loaded.SetInt("stale", 1);
  std::string error;
  EXPECT_TRUE(loaded.Load(log, error)) << error;
  ExpectSameEntries(loaded.Entries(), prefs.Entries());
  ASSERT_NE(loaded.File("videos"), nullptr);
  EXPECT_EQ(*loaded.File("videos"), "videos 6");
  EXPECT_EQ(*loaded.File("clips"), "same every time");
  EXPECT_EQ(loaded.File("other"), nullptr);
  EXPECT_FALSE(loaded.Report().migrated);
  EXPECT_FALSE(loaded.Report().damaged);
  EXPECT_TRUE(log.Lines().empty());
}

// A snapshot committed late (a slow writer overtaken by a later save) is dropped: the disk keeps the
// newer state, and handing the late one's files back does not undo the newer ones either.
TEST_F(PlayerPrefsFile, AnOlderSnapshotNeverLandsAfterANewerOne) {
  PlayerPrefs prefs(path);
  prefs.SetFloat("money", 1);
  // Age goes by when a snapshot was taken, not by when it is committed; the calls to Commit below
  // come in the opposite order.
  auto older = prefs.TakeSnapshot();
  older.files["videos"] = "older";
  prefs.SetFloat("money", 2);
  auto newer = prefs.TakeSnapshot();
  newer.files["videos"] = "newer";
  std::string error;
  ASSERT_TRUE(prefs.Commit(newer, error)) << error;
  const auto written = Files();
  EXPECT_TRUE(prefs.Commit(older, error)) << "not a failure: a newer save is on disk";
  EXPECT_EQ(Files(), written) << "nothing written for the older one";
  prefs.Adopt(std::move(newer));
  // Adopted last on purpose: the older snapshot must not overwrite the "videos" taken from the
  // newer one.
  prefs.Adopt(std::move(older));
  ASSERT_NE(prefs.File("videos"), nullptr);
  EXPECT_EQ(*prefs.File("videos"), "newer");
  // A plain flush after them is newer still, and writes the companions adopted.
  prefs.SetFloat("money", 3);
  ASSERT_TRUE(prefs.Flush(&log));
  PlayerPrefs loaded(path);
  ASSERT_TRUE(loaded.Load(log, error)) << error;
  EXPECT_EQ(loaded.GetFloat("money"), 3);
  ASSERT_NE(loaded.File("videos"), nullptr);
  EXPECT_EQ(*loaded.File("videos"), "newer");
}

// A snapshot is committed on another thread while the main thread goes on with the store: the disk gets
// the entries as they were when it was taken (a sanitizer run sees any shared state touched unguarded).
TEST_F(PlayerPrefsFile, ASnapshotCommitsOnAnotherThreadWhileTheStoreChanges) {
  PlayerPrefs prefs(path);
  prefs.SetInt("level", 4);
  auto snapshot = prefs.TakeSnapshot();
  // One MiB gives the writer enough work that it is likely to overlap with the loop below.
  snapshot.files["videos"] = std::string(1 << 20, 'v');
  bool saved = false;
  std::string error;
  std::thread writer([&] { saved = prefs.Commit(snapshot, error); });
  for (int i = 0; i < 2000; ++i) {
    prefs.SetInt("level", 5 + i);
    EXPECT_EQ(prefs.GetInt("level"), 5 + i);
  }
  // The writer sets saved and error, so they may be read only after the join.
  writer.join();
  ASSERT_TRUE(saved) << error;
  PlayerPrefs loaded(path);
  ASSERT_TRUE(loaded.Load(log, error)) << error;
  // Still 4, the value when the snapshot was taken, although the store itself has reached 2004 by
  // now.
  EXPECT_EQ(loaded.GetInt("level"), 4);
  ASSERT_NE(loaded.File("videos"), nullptr);
  EXPECT_EQ(loaded.File("videos")->size(), std::size_t{1} << 20);
}

TEST_F(PlayerPrefsFile, AMissingFileIsAnEmptyStore) {
  PlayerPrefs prefs(path);
  prefs.SetInt("stale", 1);
  std::string error;
  EXPECT_TRUE(prefs.Load(log, error));
  EXPECT_TRUE(prefs.Entries().empty());
  EXPECT_FALSE(prefs.Report().migrated) << "nothing saved yet: nothing to migrate";
  EXPECT_FALSE(prefs.Report().damaged);
  EXPECT_TRUE(Files().empty());
}

// Saves from before generations: one file with numbered backups, checked by its parser. Migrating
// changes none of them: they stay beside the new save as its backup.
TEST_F(PlayerPrefsFile, AnOldCorruptFileIsPassedOverTheNewestGoodBackupServesAndAllAreKept) {
  const std::string broken = "plinkora-prefs 1\ni 5:Level x\n";
  Write(path, broken);
  Write(path + ".bak1", "junk");
  Write(path + ".bak2", "plinkora-prefs 1\ni 5:Level 1\n");
  PlayerPrefs prefs(path);
  std::string error;
  EXPECT_TRUE(prefs.Load(log, error));
  EXPECT_EQ(prefs.GetInt("Level"), 1) << "from .bak2, the newest backup that reads";
  EXPECT_TRUE(prefs.Report().migrated);
  EXPECT_TRUE(prefs.Report().damaged);
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines()[0].level, Log::Level::Error);
  EXPECT_NE(log.Lines()[0].text.find("line 2: bad integer"), std::string::npos) << log.Lines()[0].text;

  ASSERT_TRUE(prefs.Flush(&log));
  // The migrated save starts at generation 1 under new names, so the three old files can stay
  // where they are.
  EXPECT_EQ(Files(), (std::vector<std::string>{"manifest.g1", "prefs.txt", "prefs.txt.bak1", "prefs.txt.bak2",
                                               "prefs.txt.g1"}));
  EXPECT_EQ(Read(path), broken);
}

TEST_F(PlayerPrefsFile, AFailedFlushReportsAndKeepsTheValues) {
  PlayerPrefs prefs((dir / "missing" / "prefs.txt").string());
  prefs.SetInt("Money", 2);
  EXPECT_FALSE(prefs.Flush(&log));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, Log::Level::Error);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(log.Lines()[0].text.rfind("Progress not saved: ", 0), 0u) << log.Lines()[0].text;
  // Flush does not create the missing parent folder.
  EXPECT_FALSE(fs::exists(dir / "missing"));

  fs::create_directory(dir / "missing");
  // The same object is flushed again without setting anything, which shows that the failed attempt
  // kept the value.
  EXPECT_TRUE(prefs.Flush(&log));
  PlayerPrefs loaded(prefs.Path());
  std::string error;
  EXPECT_TRUE(loaded.Load(log, error));
  EXPECT_EQ(loaded.GetInt("Money"), 2);
}

// A file that cannot be read for another reason than damage stops the load and changes nothing.
TEST_F(PlayerPrefsFile, AnUnreadableFileIsAnErrorNotDamage) {
  struct Case {
    const char* name;
    bool oldLayout;
  };
  for (const Case& c : {Case{"in generations", false}, Case{"old layout", true}}) {
    SCOPED_TRACE(c.name);
    // Both cases run inside one test, so SetUp does not clear the folder between them.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string blocked;
    if (c.oldLayout) {
      blocked = path;
    } else {
      PlayerPrefs prefs(path);
      prefs.SetInt("Money", 7);
      ASSERT_TRUE(prefs.Flush(&log));
      // The first flush into an empty folder makes generation 1, so the entries are in this file.
      // It has to go before a directory can take its name.
      blocked = path + ".g1";
      fs::remove(blocked);
    }
    fs::create_directory(blocked);  // a directory where the file belongs: unreadable even as root
    auto before = Files();
    PlayerPrefs loaded(path);
    std::string error;
    // Damage makes Load fall back and still return true; here it must return false, with the path
    // in the error.
    EXPECT_FALSE(loaded.Load(log, error));
    EXPECT_NE(error.find(blocked), std::string::npos) << error;
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_EQ(Files(), before) << "nothing moved aside or removed";
  }
}

}  // namespace
}  // namespace plk
