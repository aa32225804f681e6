#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace plk {

class Log;

// The key-value preference store: 32-bit integers, single-precision floats and strings under string
// keys. A read of an absent key, or of a key that holds another type, gives the caller's default.
// Backed by one file that Flush() replaces atomically.
class PlayerPrefs {
 public:
  using Value = std::variant<std::int32_t, float, std::string>;

  PlayerPrefs() = default;
  // Binds the store to a file; Load() reads it, Flush() writes it. An empty path keeps it in memory.
  explicit PlayerPrefs(std::string path) : _path(std::move(path)) {}

  std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0) const;
  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  void SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
  void SetFloat(std::string_view key, float value) { Set(key, value); }
  void SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
  bool HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Reads the file. A missing file is an empty store; a file that cannot be parsed is moved aside
  // (never deleted) and reported on the log, and the newest readable backup is used instead (else
  // defaults). Returns false only when the main file was unreadable.
  bool Load(Log& log);
  // Writes every entry to a temporary file, syncs it and renames it over the old one, keeping the last
  // few files as backups. Returns false
  // (and logs why) when the file system refuses; the old file then stays whole.
  bool Flush(Log* log = nullptr);

  const std::map<std::string, Value, std::less<>>& Entries() const { return _values; }
  const std::string& Path() const { return _path; }

  // The file form, exposed for tests and the fuzzer. Parse fails with a message naming the line.
  std::string Serialize() const;
  static bool Parse(std::string_view text, std::map<std::string, Value, std::less<>>& out,
                    std::string& error);

 private:
  static constexpr int kBackups = 3;
  void Set(std::string_view key, Value value);

  std::string _path;
  std::map<std::string, Value, std::less<>> _values;
};

}  // namespace plk
