#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace plk {

// File helpers of the engine: whole-file reads and crash-safe whole-file writes.
namespace files {

// A base directory of the XDG rules: `variable` when it holds an absolute path (a relative one is
// ignored), else $HOME/<underHome> when HOME is absolute; empty when there is neither.
std::string XdgBaseDirectory(const char* variable, std::string_view underHome);
// The per-application data directory: $XDG_DATA_HOME/<app>, else ~/.local/share/<app>; empty without
// a usable home.
std::string DefaultDataDirectory(std::string_view app);
// The per-application configuration directory: $XDG_CONFIG_HOME/<app>, else ~/.config/<app>; empty
// without a usable home.
std::string DefaultConfigDirectory(std::string_view app);
// The per-application cache directory, always absolute: $XDG_CACHE_HOME/<app> when that is absolute,
// else ~/.cache/<app>, else <app> in the system's temporary folder.
std::string DefaultCacheDirectory(std::string_view app);
std::string Join(std::string_view dir, std::string_view name);
bool Exists(const std::string& path);
// True for a regular file (not a directory or a device).
bool IsFile(const std::string& path);
// Creates the directory and its parents; false with a message when that fails.
bool MakeDirectories(const std::string& path, std::string& error);
// Reads a whole file; nullopt with a message when it cannot be opened or read.
std::optional<std::string> Read(const std::string& path, std::string& error);
enum class ReadStatus { Ok, Missing, Failed, TooLarge };
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
// Reads a whole regular file. Missing only when it does not exist; TooLarge (nothing read, the reason in
// `error`) when it holds more than `limit` bytes, which for a file of ours means damage: its size is
// checked before any memory is taken, so a huge or sparse file cannot exhaust it. Every other refusal
// (no permission, a directory in its place, a read error) is Failed, with the reason in `error`.
ReadStatus ReadExisting(const std::string& path, std::string& out, std::string& error,
                        std::size_t limit = kNoLimit);
// Opens a file for writing (created, or emptied), never through a symbolic link at `path`: a link planted
// there is replaced by the file, so a write cannot land outside the folder it was meant for. -1 with errno
// set. The file gets `mode` also when it was there before.
int OpenForWriting(const std::string& path, unsigned mode = 0644);
// Writes a temporary file beside `path`, syncs it, renames it over `path` and syncs the directory, so a
// crash at any moment leaves either the old or the new file whole. A link at `path` is replaced by the
// file, never followed; a stale temporary (a link included) is replaced too. The file is created with
// `mode` (0600 for a secret), so it is never readable by others, not even for a moment.
bool WriteAtomic(const std::string& path, std::string_view bytes, std::string& error, unsigned mode = 0644);
// The n-th numbered backup of a file of the layout before save generations ("<path>.bak<n>").
std::string BackupPath(const std::string& path, int n);
// Moves a file that could not be read out of the way (to "<path>.bad-<n>"), keeping it for inspection.
std::optional<std::string> MoveAside(const std::string& path);

}  // namespace files
}  // namespace plk
