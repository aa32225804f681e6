/*
 * Keeps typed preferences and companion files in memory and moves them to and from disk as one
 * save. Serialize turns the entries into counted text and Parse reads it back; that text goes
 * through a SaveTransaction together with the other files, which stay raw bytes. Load fills memory
 * from the transaction, or from plain files and numbered backups when no manifest is found. Saving
 * runs through TakeSnapshot and Commit, or through Flush in one call, and serials from one counter
 * keep an older snapshot from replacing a newer save. With an empty path, loading and saving
 * succeed without touching the disk.
 */
#include "platform/storage/PlayerPrefs.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include "platform/base/FileSystem.h"
#include "platform/base/Log.h"
#include "platform/storage/SaveTransaction.h"

namespace plk {

namespace {
constexpr std::string_view kHeader = "plinkora-prefs 1\n";

// Strings are written as "<byte count>:<bytes>" so any key or value (newlines included) survives.
void AppendCounted(std::string& out, std::string_view s) {
  out += std::to_string(s.size());
  out += ':';
  out += s;
}

// A forward-only cursor over the text after the header. A failed Counted may already have consumed
// the digits and the colon, so Parse gives up at the first failure instead of trying another
// reading.
class Reader {
 public:
  explicit Reader(std::string_view text) : _text(text) {}

  bool AtEnd() const { return _pos >= _text.size(); }
  int Line() const { return _line; }

  bool Expect(char c) {
    if (_pos < _text.size() && _text[_pos] == c) {
      if (c == '\n') ++_line;
      ++_pos;
      return true;
    }
    return false;
  }
  bool Char(char& c) {
    if (AtEnd()) return false;
    c = _text[_pos++];
    return true;
  }
  // from_chars skips no blanks, takes no leading '+', and reports a value too large for T as an
  // error. On failure the cursor stays where it was.
  template <typename T>
  bool Number(T& value, int base = 10) {
    const char* begin = _text.data() + _pos;
    const char* end = _text.data() + _text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value, base);
    if (ec != std::errc() || ptr == begin) return false;
    _pos += static_cast<std::size_t>(ptr - begin);
    return true;
  }
  bool Counted(std::string& out) {
    std::size_t count = 0;
    // Comparing with the bytes that remain, instead of adding count to _pos, cannot overflow even
    // for a huge count, and it keeps _pos within the text.
    if (!Number(count) || !Expect(':') || count > _text.size() - _pos) return false;
    out.assign(_text.substr(_pos, count));
    // Newlines inside a key or value count too, so later errors still name the right line of the
    // file.
    for (char c : out)
      if (c == '\n') ++_line;
    _pos += count;
    return true;
  }

 private:
  std::string_view _text;
  std::size_t _pos = 0;
  int _line = 2;
};
}  // namespace

// No conversion between types: a key that holds a float or a string yields the fallback, just like
// a missing key. GetFloat and GetString follow the same rule.
std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t fallback) const {
  auto it = _values.find(key);
  if (it == _values.end()) return fallback;
  const auto* v = std::get_if<std::int32_t>(&it->second);
  return v ? *v : fallback;
}

float PlayerPrefs::GetFloat(std::string_view key, float fallback) const {
  auto it = _values.find(key);
  if (it == _values.end()) return fallback;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view fallback) const {
  auto it = _values.find(key);
  if (it == _values.end()) return std::string(fallback);
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(fallback);
}

// Replaces the old value even when its type differs. A std::string is built for the key only when
// the key is new.
void PlayerPrefs::Set(std::string_view key, Value value) {
  auto it = _values.find(key);
  if (it == _values.end())
    _values.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  auto it = _values.find(key);
  if (it != _values.end()) _values.erase(it);
}

void PlayerPrefs::DeleteAll() {
  _values.clear();
}

// Writes one entry per key as type letter, counted key and value. The int 7 under "hp" becomes "i
// 2:hp 7", the float 1.0 under "vol" becomes "f 3:vol 3f800000", and the string "Al" under "name"
// becomes "s 4:name 2:Al".
std::string PlayerPrefs::Serialize() const {
  std::string out(kHeader);
  for (const auto& [key, value] : _values) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      out += "i ";
      AppendCounted(out, key);
      out += ' ' + std::to_string(*i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      // The bit pattern, so a float reads back exactly (NaN payloads and -0 included).
      char bits[16];
      std::snprintf(bits, sizeof bits, "%08x", std::bit_cast<std::uint32_t>(*f));
      out += "f ";
      AppendCounted(out, key);
      out += ' ';
      out += bits;
    } else {
      out += "s ";
      AppendCounted(out, key);
      out += ' ';
      AppendCounted(out, std::get<std::string>(value));
    }
    out += '\n';
  }
  return out;
}

// Reads the format Serialize writes. Entries gather in a local map that is moved to `out` only at
// the end, so a failure leaves `out` as it was. If a key appears twice, the later entry wins.
bool PlayerPrefs::Parse(std::string_view text, Values& out, std::string& error) {
  if (!text.starts_with(kHeader)) {
    error = "not a preference file (missing header)";
    return false;
  }
  Reader in(text.substr(kHeader.size()));
  Values values;
  while (!in.AtEnd()) {
    // Taken before the entry is read, so an error names the line where the entry starts even if
    // its strings span several lines.
    int line = in.Line();
    auto fail = [&](const char* what) {
      error = "line " + std::to_string(line) + ": " + what;
      return false;
    };
    char type = 0;
    std::string key;
    if (!in.Char(type) || !in.Expect(' ') || !in.Counted(key) || !in.Expect(' '))
      return fail("expected a type letter and a key");
    if (type == 'i') {
      std::int32_t v = 0;
      if (!in.Number(v)) return fail("bad integer");
      values[key] = v;
    } else if (type == 'f') {
      std::uint32_t bits = 0;
      if (!in.Number(bits, 16)) return fail("bad float");
      values[key] = std::bit_cast<float>(bits);
    } else if (type == 's') {
      std::string v;
      if (!in.Counted(v)) return fail("bad string");
      values[key] = std::move(v);
    } else {
      return fail("unknown entry type");
    }
    // Also catches leftovers after a number: in "i 2:hp 7x" Number stops at the x and the entry is
    // refused here.
    if (!in.Expect('\n')) return fail("expected the end of the line");
  }
  out = std::move(values);
  return true;
}

PlayerPrefs::PlayerPrefs() = default;

PlayerPrefs::PlayerPrefs(std::string path) : _path(std::move(path)) {
  if (!_path.empty()) {
    std::string dir = std::filesystem::path(_path).parent_path().string();
    // A bare file name has no parent path, so the current directory stands in for it.
    _saves = std::make_unique<SaveTransaction>(dir.empty() ? "." : dir);
    _saves->SetLimit(OwnName(), kOwnLimit);
  }
}

PlayerPrefs::~PlayerPrefs() = default;

std::string PlayerPrefs::OwnName() const {
  return std::filesystem::path(_path).filename().string();
}

void PlayerPrefs::SetLimit(std::string_view name, std::size_t bytes) {
  if (_saves) _saves->SetLimit(name, bytes);
}

// Memory is cleared first, so after a failed load the store is empty and does not hold earlier
// values.
bool PlayerPrefs::Load(Log& log, std::string& error) {
  _values.clear();
  _files.clear();
  _report = {};
  if (_path.empty()) return true;
  const std::string own = OwnName();
  SaveTransaction::Loaded loaded;
  // Only the store's own file is checked for content; for other names the answer is true.
  auto parses = [&own](std::string_view name, std::string_view bytes, std::string& why) {
    Values ignored;
    return name != own || Parse(bytes, ignored, why);
  };
  if (!_saves->Load(log, loaded, error, parses)) return false;
  if (!loaded.anyManifest) return LoadOldLayout(log, error);
  _report.damaged = loaded.damaged;
  _report.mixed = loaded.Mixed();
  _report.lost = loaded.lost;
  // The own file becomes entries and the rest stay bytes in _files, so the preferences are not
  // held twice.
  for (auto& [name, bytes] : loaded.files) {
    if (name == own) {
      std::string ignored;
      Parse(bytes, _values, ignored);
    } else {
      _files.emplace(name, std::move(bytes));
    }
  }
  return true;
}

bool PlayerPrefs::LoadOldLayout(Log& log, std::string& error) {
  // Saves from before transactions: each file with up to three numbered backups, checked only by the
  // store's parser and the migration's plausibility. Nothing of them is changed or removed: after the
  // first commit they stay as a backup of the migrated save.
  const std::string own = OwnName();
  const std::string dir = std::filesystem::path(_path).parent_path().string();
  // Collects the copies of one file, current first and then backups by rising number. Missing and
  // oversized copies are skipped, but a failed read ends the whole load, so an older backup does
  // not quietly take the place of a file that could not be read.
  auto candidates = [&](const std::string& name, std::vector<std::pair<std::string, std::string>>& out) {
    std::string path = files::Join(dir, name);
    std::vector<std::string> paths{path};
    for (int n = 1; n <= kBackups; ++n) paths.push_back(files::BackupPath(path, n));
    for (const std::string& p : paths) {
      std::string bytes, why;
      switch (files::ReadExisting(p, bytes, why, _saves->LimitOf(name))) {
        case files::ReadStatus::Failed:
          error = why;
          return false;
        case files::ReadStatus::TooLarge:
          log.Error("Damaged save: " + why);
          _report.damaged = true;
          break;
        case files::ReadStatus::Missing:
          break;
        case files::ReadStatus::Ok:
          out.emplace_back(p, std::move(bytes));
          break;
      }
    }
    return true;
  };
  std::vector<std::pair<std::string, std::string>> stores;
  if (!candidates(own, stores)) return false;
  std::vector<std::pair<std::string, Values>> parsed;
  for (auto& [path, text] : stores) {
    Values values;
    std::string why;
    if (Parse(text, values, why)) {
      parsed.emplace_back(path, std::move(values));
    } else {
      log.Error("Damaged save: preferences " + path + " unreadable (" + why + ")");
      _report.damaged = true;
    }
  }
  // Each companion's readable copies, newest first.
  std::vector<std::vector<std::pair<std::string, std::string>>> companions;
  for (const std::string& name : _migration.companions) {
    // Added even if no copy turns up, because the lookups below pair companions[i] with
    // _migration.companions[i] by index.
    companions.emplace_back();
    if (!candidates(name, companions.back())) return false;
    std::erase_if(companions.back(), [&](const std::pair<std::string, std::string>& copy) {
      std::string why;
      // Without a `readable` callback each copy is kept.
      if (!_migration.readable || _migration.readable(name, copy.second, why)) return false;
      log.Error("Damaged save: " + copy.first + " cannot be read (" + why + ")");
      _report.damaged = true;
      return true;
    });
  }
  if (parsed.empty() &&
      std::all_of(companions.begin(), companions.end(), [](const auto& c) { return c.empty(); })) {
    _report.damaged = _report.damaged || !stores.empty();
    return true;  // a new player (or nothing readable, already reported)
  }
  _report.migrated = true;
  // Every combination in order of age, the store's copy first and the last companion's copies changing
  // fastest: the first plausible one wins.
  std::size_t combinations = 1;
  // A companion with no copies counts as one choice, or the product would be zero and nothing
  // would be tried.
  for (const auto& c : companions) combinations *= std::max<std::size_t>(c.size(), 1);
  // Splits k into one index per companion, like digits of a number whose last digit runs fastest.
  // With 2 and 3 copies there are 6 combinations, and k = 4 gives 4 % 3 = 1 for the last and then
  // 1 % 2 = 1 for the first.
  auto pickOf = [&](std::size_t k) {
    std::vector<std::size_t> at(companions.size(), 0);
    for (std::size_t i = companions.size(); i-- > 0;) {
      std::size_t radix = std::max<std::size_t>(companions[i].size(), 1);
      at[i] = k % radix;
      k /= radix;
    }
    return at;
  };
  auto filesOf = [&](const std::vector<std::size_t>& at) {
    Files out;
    // An index of 0 into an empty list fails this test, so a companion without copies is left out.
    for (std::size_t i = 0; i < companions.size(); ++i)
      if (at[i] < companions[i].size()) out.emplace(_migration.companions[i], companions[i][at[i]].second);
    return out;
  };
  auto describe = [&](std::size_t store, const std::vector<std::size_t>& at) {
    std::string out = store < parsed.size() ? parsed[store].first : "no preferences";
    for (std::size_t i = 0; i < companions.size(); ++i)
      if (at[i] < companions[i].size()) out += ", " + companions[i][at[i]].first;
    return out;
  };
  const Values none;
  std::string firstWhy;
  // Runs once even with no readable preferences, so companions alone can still be migrated with
  // empty entries.
  for (std::size_t store = 0; store < std::max<std::size_t>(parsed.size(), 1); ++store) {
    const Values& values = store < parsed.size() ? parsed[store].second : none;
    for (std::size_t k = 0; k < combinations; ++k) {
      std::vector<std::size_t> at = pickOf(k);
      Files chosen = filesOf(at);
      std::string why;
      if (_migration.plausible && !_migration.plausible(values, chosen, why)) {
        // The first refusal concerns the newest copies, which are also the ones loaded if nothing
        // is plausible, so the final message gives the reason that fits them.
        if (firstWhy.empty()) firstWhy = describe(store, at) + ": " + why;
        continue;
      }
      _values = values;
      _files = std::move(chosen);
      // Anything but the first combination means newer readable copies were passed over, which is
      // reported as damage.
      if (store != 0 || k != 0) {
        log.Warning("Migrated the old save from " + describe(store, at));
        _report.damaged = true;
      }
      return true;
    }
  }
  // Nothing plausible: the newest readable copies, said plainly. The old files stay as they are.
  const std::vector<std::size_t> newest(companions.size(), 0);
  if (!parsed.empty()) _values = parsed.front().second;
  _files = filesOf(newest);
  _report.damaged = true;
  log.Error("Damaged save: the old save looks damaged (" + firstWhy + "); loaded " + describe(0, newest) +
            " as it is, and its files are kept");
  return true;
}

const std::string* PlayerPrefs::File(std::string_view name) const {
  auto it = _files.find(name);
  return it == _files.end() ? nullptr : &it->second;
}

void PlayerPrefs::SetFile(std::string_view name, std::string bytes) {
  auto it = _files.find(name);
  if (it == _files.end())
    _files.emplace(std::string(name), std::move(bytes));
  else
    it->second = std::move(bytes);
}

// The caller must hold _commitLock, which guards _committed. A serial at or below the last
// committed one counts as success without writing: if snapshot 3 is committed after a Flush with
// serial 4, nothing is written. A failed commit leaves _committed alone, so the same serial can be
// tried again.
bool PlayerPrefs::CommitLocked(const SaveTransaction::View& all, std::uint64_t serial, std::string& error) {
  if (serial <= _committed) return true;  // a newer save is on disk already
  if (!_saves->Commit(all, error)) return false;
  _committed = serial;
  return true;
}

// The file list starts empty. Commit reads files from the snapshot and not from _files, so the
// caller has to add those that belong in the save.
PlayerPrefs::Snapshot PlayerPrefs::TakeSnapshot() {
  return {++_taken, Serialize(), {}};
}

bool PlayerPrefs::Commit(const Snapshot& snapshot, std::string& error) {
  if (_path.empty()) return true;
  const std::string own = OwnName();
  SaveTransaction::View all{{own, snapshot.entries}};
  // The entries already supply the own name; a file with that name would put it in the save twice.
  for (const auto& [name, bytes] : snapshot.files)
    if (name != own) all.emplace_back(name, bytes);
  std::lock_guard lock(_commitLock);
  return CommitLocked(all, snapshot.serial, error);
}

// Merges the snapshot's files into memory: files it does not name stay, and the entries are not
// touched. A snapshot older than the last adopted one is ignored, so late arrivals do not bring
// back old bytes.
void PlayerPrefs::Adopt(Snapshot&& snapshot) {
  if (snapshot.serial < _adopted) return;
  _adopted = snapshot.serial;
  for (auto& [name, bytes] : snapshot.files) SetFile(name, std::move(bytes));
}

// Swaps the whole save for `files`, which must include the preferences. They are parsed and the
// commit is made before memory changes, so a failure leaves entries and files as they were.
bool PlayerPrefs::Replace(const Files& files, std::string& error) {
  const std::string own = OwnName();
  auto it = files.find(own);
  if (it == files.end()) {
    error = "the preferences are missing";
    return false;
  }
  Values values;
  if (!Parse(it->second, values, error)) return false;
  if (_saves) {
    SaveTransaction::View all;
    for (const auto& [name, bytes] : files) all.emplace_back(name, bytes);
    std::lock_guard lock(_commitLock);
    if (!_saves->Commit(all, error)) return false;
    // A fresh serial marks snapshots taken earlier as outdated: with serial 5 still pending, this
    // becomes 6, and a later Commit of 5 writes nothing.
    _committed = ++_taken;
  }
  _values = std::move(values);
  _files.clear();
  for (const auto& [name, bytes] : files)
    if (name != own) _files.emplace(name, bytes);
  _report = {};
  _adopted = _taken;
  return true;
}

// Writes the current entries and files under a new serial, so CommitLocked does not take it for an
// outdated save. `log` may be null; the failure then shows only in the return value.
bool PlayerPrefs::Flush(Log* log) {
  if (_path.empty()) return true;
  const std::string own = OwnName();
  const std::string text = Serialize();
  SaveTransaction::View all{{own, text}};
  for (const auto& [name, bytes] : _files)
    if (name != own) all.emplace_back(name, bytes);
  std::string error;
  std::lock_guard lock(_commitLock);
  if (CommitLocked(all, ++_taken, error)) return true;
  if (log) log->Error("Progress not saved: " + error);
  return false;
}

}  // namespace plk
