#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace plk {

class Log;

// Several files of one directory saved as one: a commit writes each changed file under a new generation
// number ("<name>.g<N>"), syncs it, and then writes a small manifest ("manifest.g<N>": the generation,
// every file's name, size and checksum, and a checksum of the manifest itself) crash-safely, last.
// Loading takes each file from the newest generation that holds it whole, so after a crash at any moment
// an undamaged directory yields exactly the newest state saved as a whole, and damage to one file costs
// only that file's newest changes, never the others. A few older generations stay on disk as backups;
// an unchanged file is shared between generations instead of written again.
class SaveTransaction {
 public:
  using Files = std::map<std::string, std::string, std::less<>>;
  // An extra check of a file whose checksum matched (e.g. that it parses); false with a reason.
  using Check = std::function<bool(std::string_view name, std::string_view bytes, std::string& error)>;

  struct Loaded {
    // False when the directory holds no manifest at all (a new player, or files of the old layout).
    bool anyManifest = false;
    // The newest generation a file was taken from; 0 when no manifest led to a whole file.
    std::uint64_t generation = 0;
    Files files;
    // The generation each file was taken from: all `generation` unless damage made the loader reach back.
    std::map<std::string, std::uint64_t, std::less<>> from;
    // Files that some manifest lists but no generation holds whole.
    std::vector<std::string> lost;
    // True when anything was damaged, cut, missing or too large.
    bool damaged = false;
    bool Mixed() const {
      for (const auto& [name, g] : from)
        if (g != generation) return true;
      return false;
    }
  };

  explicit SaveTransaction(std::string directory) : _dir(std::move(directory)) {}

  // Takes each file from the newest generation whose copy matches its manifest (and the check). Damage (a
  // bad checksum, a missing, cut or oversized file, a damaged manifest) is reported on the log, and what
  // is damaged is moved aside as "<file>.bad-<n>" (the intact lines of a damaged manifest still count).
  // After a load that found damage nothing that was on disk is removed, whatever is committed, until a
  // later load finds everything whole. Returns false with a
  // message naming the file and the reason on an error that is not damage (no permission, a directory
  // where a file belongs, a failing disk); then nothing has been changed.
  bool Load(Log& log, Loaded& out, std::string& error, const Check& check = {});
  // The most bytes a file of that name may hold; a bigger one is damage, and is never read into memory.
  void SetLimit(std::string_view name, std::size_t bytes) { _limits[std::string(name)] = bytes; }
  std::size_t LimitOf(std::string_view name) const;
  // A manifest lists a handful of files: anything bigger is not one.
  static constexpr std::size_t kManifestLimit = 64 * 1024;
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

  std::string _dir;
  std::uint64_t _generation = 0;  // the newest generation loaded or committed
  std::uint64_t _highest = 0;     // the highest number seen on disk, whole or not
  std::vector<Entry> _entries;    // the files last loaded or committed, for sharing unchanged ones
  // Set when a load found damage: every file of ours that was on disk then stays until a load finds
  // everything whole, so an older generation remains to fall back to whatever this session writes.
  std::set<std::string, std::less<>> _untouchable;
  std::map<std::string, std::size_t, std::less<>> _limits;
};

}  // namespace plk
