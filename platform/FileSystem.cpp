/*
 * Builds paths and reads, writes and renames whole files with POSIX calls and std::filesystem. The
 * filesystem queries and changes use their error_code forms, so a failure comes back as a false or
 * empty result, with a message where the function takes one. ReadExisting and WriteAtomic work on
 * raw descriptors and close them on each way out.
 */
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace plk::files {

namespace fs = std::filesystem;

// An empty variable counts as unset. With neither variable set the result is relative to the
// working directory: app "game" gives "./game".
std::string DefaultDataDirectory(std::string_view app) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return Join(xdg, app);
  const char* home = std::getenv("HOME");
  std::string base = (home && *home) ? Join(home, ".local/share") : std::string(".");
  return Join(base, app);
}

std::string Join(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string out(dir);
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool MakeDirectories(const std::string& path, std::string& error) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // Tests ec and not the return value, which is also false when the directory already exists.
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
  if (in.bad()) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  return std::move(buffer).str();
}

ReadStatus ReadExisting(const std::string& path, std::string& out, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadStatus::Missing;
    error = "cannot open " + path + ": " + std::strerror(errno);
    return ReadStatus::Failed;
  }
  struct stat info {};
  // Checking the open descriptor, not the path, ensures that the file checked is the one read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "cannot read " + path + ": not a regular file";
    ::close(fd);
    return ReadStatus::Failed;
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
      char more[4096];
      n = ::read(fd, more, sizeof more);
      if (n > 0) out.append(more, static_cast<std::size_t>(n));
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read " + path + ": " + std::strerror(errno);
      ::close(fd);
      return ReadStatus::Failed;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // Cuts the buffer when the file shrank: sized for 10 bytes but ending at 6, got is 6. A file
  // that grew from 10 to 13 had 3 bytes appended above, and got is 13.
  out.resize(got);
  ::close(fd);
  return ReadStatus::Ok;
}

namespace {
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may take just part of the bytes, so the loop sends the rest. On failure errno is left
    // for the caller to report.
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
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// The temporary name is fixed, so calls for one path must not overlap; a leftover from a crash is
// truncated. The new file gets mode 0644 less the umask, not the old file's permissions.
bool WriteAtomic(const std::string& path, std::string_view bytes, std::string& error) {
  std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot write " + temp + ": " + std::strerror(errno);
    return false;
  }
  // The data must reach the disk before the rename, or a crash could leave the final name on
  // incomplete contents. errno is saved because close may change it.
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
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

// Takes the first free number: with .bad-1 and .bad-2 present the file becomes .bad-3. Gives up
// when the rename fails or the numbers 1 to 999 are taken.
std::optional<std::string> MoveAside(const std::string& path) {
  if (!IsFile(path)) return std::nullopt;  // never move a directory or device out of the way
  for (int n = 1; n < 1000; ++n) {
    std::string target = path + ".bad-" + std::to_string(n);
    if (Exists(target)) continue;
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) return std::nullopt;
    return target;
  }
  return std::nullopt;
}

}  // namespace plk::files
