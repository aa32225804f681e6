#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plk {

class Log;

// Several files of one directory saved as one: a commit writes each changed file under a new generation
// number ("<name>.g<N>"), syncs it, and then writes a small manifest ("manifest.g<N>": the generation,
// every file's name, size and checksum, and a checksum of the manifest itself) crash-safely, last.
// Loading takes the newest generation whose manifest and files all match, so after a crash at any
// moment it yields exactly a state that was saved as a whole, the newest one. A few older generations
// stay on disk as backups; an unchanged file is shared between generations instead of written again.
class SaveTransaction {
 public:
  using Files = std::map<std::string, std::string, std::less<>>;
  // An extra check of a file whose checksum matched (e.g. that it parses); false with a reason.
  using Check = std::function<bool(std::string_view name, std::string_view bytes, std::string& error)>;

  struct Loaded {
    // False when the directory holds no manifest at all (a new player, or files of the old layout).
    bool anyManifest = false;
    // The generation loaded; 0 when no manifest led to a whole save.
    std::uint64_t generation = 0;
    Files files;
  };

  explicit SaveTransaction(std::string directory) : _dir(std::move(directory)) {}

  // Finds the newest whole generation. Damaged generations (a bad checksum, a missing or cut file) are
  // reported on the log, their bad files moved aside as "<file>.bad-<n>", and older ones tried. Returns
  // false with a message naming the file and the reason on an error that is not damage (no permission,
  // a directory where a file belongs, a failing disk); then nothing has been changed.
  bool Load(Log& log, Loaded& out, std::string& error, const Check& check = {});
  // Writes the files (name and bytes) as the next generation. False with a message when any write
  // fails; the previous generation then stays the newest whole save.
  using View = std::vector<std::pair<std::string_view, std::string_view>>;
  bool Commit(const View& files, std::string& error);
  bool Commit(const Files& files, std::string& error);

  std::uint64_t Generation() const { return _generation; }
  const std::string& Directory() const { return _dir; }

  // Generations kept on disk (the newest and the backups before it).
  static constexpr int kKeep = 4;
  static std::string ManifestName(std::uint64_t generation);
  static std::string FileName(std::string_view name, std::uint64_t generation);
  // True for every file name this class writes: manifests, generation files and unfinished writes.
  static bool IsOwnFile(std::string_view fileName);
  // The manifest's text form, exposed for tests.
  struct Entry {
    std::string name;
    std::string file;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
  };
  static std::string FormatManifest(std::uint64_t generation, const std::vector<Entry>& entries);
  static std::optional<std::vector<Entry>> ParseManifest(std::string_view text, std::uint64_t generation,
                                                         std::string& error);
  static std::uint32_t Crc32(std::string_view bytes);

 private:
  void CollectGarbage();
  void RemoveOldLayout(const View& files);

  std::string _dir;
  std::uint64_t _generation = 0;  // the newest generation loaded or committed
  std::uint64_t _highest = 0;     // the highest number seen on disk, whole or not
  bool _oldLayout = false;        // no manifest existed at loading
  std::vector<Entry> _entries;    // the files of `_generation`, for sharing unchanged ones
};

}  // namespace plk
