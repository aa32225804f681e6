/*
 * Finds the per-user directories and reads, writes and moves files, using POSIX calls and
 * std::filesystem. File errors come back as return values, in several functions with a message in
 * `error`. WriteAtomic ties the writing helpers together: it fills a temporary file, syncs it,
 * renames it over the target and then syncs the directory.
 */
#include "platform/base/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace plk::files {

namespace fs = std::filesystem;

// Tries the variable, then the home directory: with HOME at /home/u, ".config" gives
// /home/u/.config. An empty result means neither held an absolute path, and callers must check for
// it.
std::string XdgBaseDirectory(const char* variable, std::string_view underHome) {
  // A relative value is to be ignored, as if it were not set.
  const char* xdg = std::getenv(variable);
  if (xdg && *xdg == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return Join(home, underHome);
  return "";
}

std::string DefaultDataDirectory(std::string_view app) {
  std::string base = XdgBaseDirectory("XDG_DATA_HOME", ".local/share");
  // An empty base is passed on as it is, because Join would turn it into the bare app name, a path
  // relative to the working directory.
  return base.empty() ? base : Join(base, app);
}

std::string DefaultConfigDirectory(std::string_view app) {
  std::string base = XdgBaseDirectory("XDG_CONFIG_HOME", ".config");
  return base.empty() ? base : Join(base, app);
}

std::string DefaultCacheDirectory(std::string_view app) {
  std::string base = XdgBaseDirectory("XDG_CACHE_HOME", ".cache");
  // Unlike the data and config directories, the cache falls back to a temporary directory, so the
  // result is not empty for want of a home.
  if (!base.empty()) return Join(base, app);
  std::error_code ec;
  std::string temp = std::filesystem::temp_directory_path(ec).string();
  return Join(temp.empty() ? "/tmp" : temp, app);
}

std::string Join(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string out(dir);
  // "/a" and "/a/" joined with "b" both give "/a/b".
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  // The error code overload does not throw on a file system error; a path that cannot be examined
  // counts as absent.
  return fs::exists(path, ec);
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool MakeDirectories(const std::string& path, std::string& error) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // Only the error code decides: create_directories also returns false when the directory already
  // exists, which is a success here.
  if (ec) {
    error = "cannot create directory " + path + ": " + ec.message();
    return false;
  }
  return true;
}

std::optional<std::string> Read(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // Tests the input and not `buffer`, whose fail bit is set when nothing is inserted, so an empty
  // file reads as an empty string.
  if (in.bad()) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  return std::move(buffer).str();
}

ReadStatus ReadExisting(const std::string& path, std::string& out, std::string& error, std::size_t limit) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only a path that does not exist is Missing; a file that is there but cannot be opened is
    // Failed, so callers can tell a first run from a real problem.
    if (errno == ENOENT) return ReadStatus::Missing;
    error = "cannot open " + path + ": " + std::strerror(errno);
    return ReadStatus::Failed;
  }
  struct stat info {};
  // Examines the open descriptor rather than the path, so the file checked is the one that is
  // read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "cannot read " + path + ": not a regular file";
    ::close(fd);
    return ReadStatus::Failed;
  }
  if (static_cast<std::uint64_t>(info.st_size) > limit) {
    error = path + " holds " + std::to_string(info.st_size) + " bytes, more than the " +
            std::to_string(limit) + " such a file can";
    ::close(fd);
    return ReadStatus::TooLarge;
  }
  out.clear();
  out.resize(static_cast<std::size_t>(info.st_size));
  std::size_t got = 0;
  // Read the size the file had, then ask for more only to see whether it grew meanwhile; the buffer
  // grows only then, so a whole read costs no extra copy.
  for (;;) {
    ssize_t n = 0;
    if (got < out.size()) {
      n = ::read(fd, out.data() + got, out.size() - got);
    } else {
      if (got >= limit) {
        // It grew past the limit while being read.
        error = path + " holds more than the " + std::to_string(limit) + " bytes such a file can";
        ::close(fd);
        out.clear();
        return ReadStatus::TooLarge;
      }
      char more[4096];
      n = ::read(fd, more, std::min(sizeof more, limit - got));
      if (n > 0) out.append(more, static_cast<std::size_t>(n));
    }
    // A signal interrupted the read before any data came; `got` is unchanged, so the same piece is
    // asked for again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read " + path + ": " + std::strerror(errno);
      ::close(fd);
      return ReadStatus::Failed;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // Cuts off the unread tail if the file shrank after its size was taken.
  out.resize(got);
  ::close(fd);
  return ReadStatus::Ok;
}

namespace {
bool WriteAll(int fd, std::string_view bytes) {
  // write may take only part of the bytes, so the rest is offered again until none is left. On
  // failure errno is left for the caller's message.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}
}  // namespace

// Makes a rename inside the file's directory durable.
void SyncDirectoryOf(const std::string& path) {
  std::string dir = fs::path(path).parent_path().string();
  // A bare file name has no parent path, so the working directory is synced. This is best effort:
  // a failure is not reported.
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// Returns a descriptor the caller must close, or -1 with errno set. O_NOFOLLOW makes the open fail
// with ELOOP when the last part of the path is a link.
int OpenForWriting(const std::string& path, unsigned mode) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
  int fd = ::open(path.c_str(), kFlags | O_TRUNC, mode);
  if (fd < 0 && errno == ELOOP) {
    // A link where our file goes: remove the link itself (never what it points at) and write anew.
    ::unlink(path.c_str());
    // O_EXCL makes this fail if something has appeared under the name since the unlink.
    fd = ::open(path.c_str(), kFlags | O_EXCL, mode);
  }
  // A file that was already there keeps its old mode through O_TRUNC: narrow it to `mode` (never widen
  // it past what the umask made).
  struct stat info {};
  // With mode 0600 an existing 0644 file has the extra bits 0044 and is narrowed to 0600; with
  // mode 0644 an existing 0600 file has none and stays as it is.
  if (fd >= 0 && ::fstat(fd, &info) == 0 && (info.st_mode & 0777 & ~mode) != 0 &&
      ::fchmod(fd, info.st_mode & 0777 & mode) != 0) {
    int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

bool WriteAtomic(const std::string& path, std::string_view bytes, std::string& error, unsigned mode) {
  // Kept beside the target, since rename cannot move a file to another file system.
  std::string temp = path + ".tmp";
  int fd = OpenForWriting(temp, mode);
  if (fd < 0) {
    error = "cannot write " + temp + ": " + std::strerror(errno);
    return false;
  }
  // The data is synced before the rename, or a crash could leave the real name on a file whose
  // contents never reached the disk.
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // Saved because close and unlink may overwrite errno before the message is built.
  int saved = errno;
  ::close(fd);
  if (!ok) {
    error = "cannot write " + temp + ": " + std::strerror(saved);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  SyncDirectoryOf(path);
  return true;
}

std::string BackupPath(const std::string& path, int n) {
  return path + ".bak" + std::to_string(n);
}

std::optional<std::string> MoveAside(const std::string& path) {
  if (!IsFile(path)) return std::nullopt;  // never move a directory or device out of the way
  for (int n = 1; n < 1000; ++n) {
    std::string target = path + ".bad-" + std::to_string(n);
    // Rename would replace an existing file, so taken numbers are passed over: if ".bad-1" exists,
    // ".bad-2" is used. After 999 taken names it gives up and the file stays where it is.
    if (Exists(target)) continue;
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) return std::nullopt;
    return target;
  }
  return std::nullopt;
}

}  // namespace plk::files
