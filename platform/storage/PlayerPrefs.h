#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/storage/SaveTransaction.h"

namespace plk {

class Log;

// The key-value preference store: 32-bit integers, single-precision floats and strings under string
// keys. A read of an absent key, or of a key that holds another type, gives the caller's default.
// Backed by a file that is saved in one transaction with the game's other save files (SetFile), so
// that after a crash the store and those files always come from the same save.
class PlayerPrefs {
 public:
  using Value = std::variant<std::int32_t, float, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;
  using Files = std::map<std::string, std::string, std::less<>>;

  // How the layout from before transactions is migrated: the companion files read with the store, and
  // whether a store and companions together look like one save (keys complete, values in range, counts
  // that agree); false with the reason. Each file of that layout has up to three numbered backups, and
  // the first plausible combination of the file and its backups is taken.
  struct Migration {
    std::vector<std::string> companions;
    // Whether one copy of a companion can be read at all (a copy that cannot is damage, passed over).
    std::function<bool(std::string_view name, std::string_view bytes, std::string& why)> readable;
    std::function<bool(const Values& entries, const Files& companions, std::string& why)> plausible;
  };
  // What the last Load found beyond the entries and files.
  struct LoadReport {
    // Something was damaged or implausible; what is loaded is the best that was whole.
    bool damaged = false;
    // Files were taken from different saves (damage made the loader reach back for some).
    bool mixed = false;
    // Files of the save of which no whole copy was left.
    std::vector<std::string> lost;
    // The layout from before transactions was migrated (its files stay untouched as a backup).
    bool migrated = false;
  };

  PlayerPrefs();
  // Binds the store to a file; Load() reads it, Flush() writes it. An empty path keeps it in memory.
  explicit PlayerPrefs(std::string path);
  ~PlayerPrefs();

  std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0) const;
  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  void SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
  void SetFloat(std::string_view key, float value) { Set(key, value); }
  void SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
  bool HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Reads the newest whole save of the store and its companion files. Damage (a cut or changed file)
  // is not an error: it is reported on the log, the damaged files are kept aside and an older whole
  // save is used (else defaults). Returns false, touching nothing, when a file cannot be read for
  // another reason (no permission, a directory in its place, a failing disk), with `error` naming the
  // file and the reason: the caller must not go on and overwrite a save it could not read.
  bool Load(Log& log, std::string& error);
  // Set before Load: the migration of the old layout, and the most bytes a file of the save may hold
  // (a bigger one is damage; the store's own file has a limit already).
  void SetMigration(Migration migration) { _migration = std::move(migration); }
  void SetLimit(std::string_view name, std::size_t bytes);
  const LoadReport& Report() const { return _report; }
  // The store's own file holds a few hundred short entries.
  static constexpr std::size_t kOwnLimit = 4 << 20;
  // Saves every entry and every companion file as one new save. Returns false (and logs why) when the
  // file system refuses; the previous save then stays whole.
  bool Flush(Log* log = nullptr);

  // Saving off the main thread. TakeSnapshot (main thread) copies the entries as they are now; the
  // caller adds the companion files; Commit writes it all as one save, from any thread, while the main
  // thread goes on reading and setting entries. Commits (and Flush) run one at a time, and a snapshot
  // older than one already committed is dropped (Commit still says true: a newer state is on disk), so an
  // older state never lands after a newer one. Once a commit is done, Adopt (main thread) makes its files
  // the companions that File() gives and the next Flush writes.
  struct Snapshot {
    std::uint64_t serial = 0;
    std::string entries;
    std::map<std::string, std::string, std::less<>> files;
  };
  Snapshot TakeSnapshot();
  bool Commit(const Snapshot& snapshot, std::string& error);
  void Adopt(Snapshot&& snapshot);

  // Replaces the whole save by `files` (the store's own file among them, under its name) as one new
  // save, then holds them as a load would have found them. Snapshots taken before are never written
  // after it. False with the reason, and nothing changed in memory, when the store's file does not parse
  // or the file system refuses; the previous save then stays the newest whole one.
  bool Replace(const Files& files, std::string& error);
  // The name of the store's own file in its directory.
  std::string OwnName() const;

  // A companion file saved together with the store under `name` in its directory: what the last Load
  // found (nullptr when the save had none), and what the next Flush writes.
  const std::string* File(std::string_view name) const;
  void SetFile(std::string_view name, std::string bytes);

  const std::map<std::string, Value, std::less<>>& Entries() const { return _values; }
  const std::string& Path() const { return _path; }

  // The file form, exposed for tests and the fuzzer. Parse fails with a message naming the line.
  std::string Serialize() const;
  static bool Parse(std::string_view text, Values& out, std::string& error);

 private:
  static constexpr int kBackups = 3;
  void Set(std::string_view key, Value value);

  bool LoadOldLayout(Log& log, std::string& error);

  std::string _path;
  std::map<std::string, Value, std::less<>> _values;
  std::map<std::string, std::string, std::less<>> _files;
  bool CommitLocked(const SaveTransaction::View& all, std::uint64_t serial, std::string& error);

  std::unique_ptr<SaveTransaction> _saves;
  Migration _migration;
  LoadReport _report;
  // Held while a commit writes; guards _saves and _committed.
  std::mutex _commitLock;
  std::uint64_t _committed = 0;  // the newest snapshot on disk
  std::uint64_t _taken = 0;      // the newest snapshot taken (main thread)
  std::uint64_t _adopted = 0;    // the newest snapshot whose files are the companions (main thread)
};

}  // namespace plk
