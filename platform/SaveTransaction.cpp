#include "platform/SaveTransaction.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <set>
#include <thread>

#include "platform/FileSystem.h"
#include "platform/Log.h"

namespace plk {

namespace {
constexpr std::string_view kHeader = "plinkora-save 1\n";
constexpr std::string_view kManifest = "manifest";
constexpr int kOldBackups = 3;

// CRC-32 (the polynomial of zip and PNG), eight bytes a step: table k gives the CRC of a byte followed by
// k zero bytes, so eight look-ups fold in eight bytes at once.
constexpr std::array<std::array<std::uint32_t, 256>, 8> MakeCrcTables() {
  std::array<std::array<std::uint32_t, 256>, 8> tables{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][i] = c;
  }
  for (std::size_t t = 1; t < 8; ++t)
    for (std::uint32_t i = 0; i < 256; ++i)
      tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFF];
  return tables;
}
constexpr auto kCrcTables = MakeCrcTables();

std::string Hex(std::uint32_t v) {
  char out[9];
  static constexpr char kDigits[] = "0123456789abcdef";
  for (int i = 7; i >= 0; --i, v >>= 4) out[i] = kDigits[v & 0xF];
  out[8] = 0;
  return out;
}

// The generation of "<base>.g<N>"; nullopt for any other name.
std::optional<std::uint64_t> GenerationOf(std::string_view fileName, std::string_view* base = nullptr) {
  auto dot = fileName.rfind(".g");
  if (dot == std::string_view::npos || dot == 0 || dot + 2 >= fileName.size()) return std::nullopt;
  std::string_view digits = fileName.substr(dot + 2);
  std::uint64_t n = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || ptr != digits.data() + digits.size() || n == 0) return std::nullopt;
  if (base) *base = fileName.substr(0, dot);
  return n;
}

// Every name in the directory; false with the reason when it cannot be listed (a missing directory is
// an empty one).
bool ListDirectory(const std::string& dir, std::vector<std::string>& names, std::string& error) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) {
    if (errno == ENOENT) return true;
    error = "cannot list " + dir + ": " + std::strerror(errno);
    return false;
  }
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(d);
  return true;
}

// Writes a whole file and keeps it open for the sync that makes the generation durable; -1 with the reason
// (and nothing left behind) when the file system refuses.
int WriteOpen(const std::string& path, std::string_view bytes, std::string& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return -1;
  }
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot write " + path + ": " + std::strerror(errno);
      ::close(fd);
      ::unlink(path.c_str());
      return -1;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // Start the write-back now, so the disk works on every file of the generation while the rest is written.
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  return fd;
}

// One open file of a generation being made durable.
struct Pending {
  std::string path;
  int fd = -1;
};

// Syncs every file (and the directory, given as one of them) together and closes them: the syncs run at
// once, so the file system can make them durable in one journal commit instead of one commit each.
// False with the first reason when any sync fails.
bool SyncAll(std::vector<Pending>& pending, std::string& error) {
  std::vector<int> status(pending.size(), 0);
  const auto sync = [&pending, &status](std::size_t i) {
    status[i] = ::fsync(pending[i].fd) == 0 ? 0 : errno;
  };
  std::vector<std::thread> helpers;
  std::size_t started = 1;
  try {
    helpers.reserve(pending.size());
    for (; started < pending.size(); ++started) helpers.emplace_back(sync, started);
  } catch (const std::exception&) {
    // No thread to spare: the rest are synced here, one after another.
  }
  for (std::size_t i = started; i < pending.size(); ++i) sync(i);
  if (!pending.empty()) sync(0);
  for (std::thread& helper : helpers) helper.join();
  bool ok = true;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    ::close(pending[i].fd);
    if (status[i] != 0 && ok) {
      error = "cannot write " + pending[i].path + ": " + std::strerror(status[i]);
      ok = false;
    }
  }
  pending.clear();
  return ok;
}

bool IsRegular(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
}  // namespace

std::uint32_t SaveTransaction::Crc32(std::string_view bytes) {
  const auto& t = kCrcTables;
  std::uint32_t c = 0xFFFFFFFFu;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  for (; n >= 8; n -= 8, p += 8) {
    const std::uint32_t low = c ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                   std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
    c = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^ t[3][p[4]] ^
        t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; n > 0; --n, ++p) c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string SaveTransaction::ManifestName(std::uint64_t generation) {
  return FileName(kManifest, generation);
}

std::string SaveTransaction::FileName(std::string_view name, std::uint64_t generation) {
  return std::string(name) + ".g" + std::to_string(generation);
}

bool SaveTransaction::IsOwnFile(std::string_view fileName) {
  if (fileName.ends_with(".tmp")) fileName.remove_suffix(4);
  return GenerationOf(fileName).has_value();
}

std::string SaveTransaction::FormatManifest(std::uint64_t generation, const std::vector<Entry>& entries) {
  std::string out(kHeader);
  out += "generation " + std::to_string(generation) + "\n";
  for (const Entry& e : entries)
    out += "file " + e.name + " " + e.file + " " + std::to_string(e.size) + " " + Hex(e.crc) + "\n";
  out += "end " + Hex(Crc32(out)) + "\n";
  return out;
}

std::optional<std::vector<SaveTransaction::Entry>> SaveTransaction::ParseManifest(std::string_view text,
                                                                                  std::uint64_t generation,
                                                                                  std::string& error) {
  // The last line carries the checksum of everything before it, so any cut or flipped bit shows.
  auto endAt = text.rfind("end ");
  if (!text.starts_with(kHeader) || endAt == std::string_view::npos || text.size() != endAt + 13 ||
      text.back() != '\n' || text.substr(endAt + 4, 8) != Hex(Crc32(text.substr(0, endAt)))) {
    error = "the manifest is cut or does not match its checksum";
    return std::nullopt;
  }
  std::vector<Entry> entries;
  std::string_view body = text.substr(kHeader.size(), endAt - kHeader.size());
  bool sawGeneration = false;
  while (!body.empty()) {
    auto eol = body.find('\n');
    std::string_view line = body.substr(0, eol);
    body.remove_prefix(eol + 1);
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at <= line.size();) {
      auto space = line.find(' ', at);
      if (space == std::string_view::npos) space = line.size();
      words.push_back(line.substr(at, space - at));
      at = space + 1;
    }
    auto number = [](std::string_view s, auto& v, int base = 10) {
      auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
      return ec == std::errc() && ptr == s.data() + s.size() && !s.empty();
    };
    if (words.size() == 2 && words[0] == "generation") {
      std::uint64_t g = 0;
      if (!number(words[1], g) || g != generation) {
        error = "the manifest names another generation";
        return std::nullopt;
      }
      sawGeneration = true;
    } else if (words.size() == 5 && words[0] == "file") {
      Entry e{std::string(words[1]), std::string(words[2]), 0, 0};
      std::string_view base;
      auto g = GenerationOf(e.file, &base);
      if (!g || *g > generation || base != e.name || e.file.find('/') != std::string::npos ||
          !number(words[3], e.size) || !number(words[4], e.crc, 16)) {
        error = "the manifest has a bad file line";
        return std::nullopt;
      }
      entries.push_back(std::move(e));
    } else {
      error = "the manifest has an unknown line";
      return std::nullopt;
    }
  }
  if (!sawGeneration) {
    error = "the manifest has no generation";
    return std::nullopt;
  }
  return entries;
}

bool SaveTransaction::Load(Log& log, Loaded& out, std::string& error, const Check& check) {
  out = {};
  std::vector<std::string> names;
  if (!ListDirectory(_dir, names, error)) return false;
  std::vector<std::uint64_t> manifests;
  for (const std::string& name : names) {
    std::string_view base;
    std::string_view plain = name;
    if (plain.ends_with(".tmp")) plain.remove_suffix(4);
    auto g = GenerationOf(plain, &base);
    if (!g) continue;
    _highest = std::max(_highest, *g);
    if (base == kManifest && plain.size() == name.size()) manifests.push_back(*g);
  }
  std::sort(manifests.rbegin(), manifests.rend());
  out.anyManifest = !manifests.empty();
  _oldLayout = manifests.empty();

  // Damaged files are moved aside only once the choice is made, so an I/O error touches nothing.
  std::vector<std::string> damaged;
  for (std::uint64_t g : manifests) {
    std::string manifestPath = files::Join(_dir, ManifestName(g));
    if (!IsRegular(manifestPath)) {
      log.Warning("Ignored " + manifestPath + ": not a regular file");
      continue;
    }
    std::string text;
    files::ReadStatus status = files::ReadExisting(manifestPath, text, error);
    if (status == files::ReadStatus::Failed) return false;
    if (status == files::ReadStatus::Missing) continue;
    std::string why;
    auto entries = ParseManifest(text, g, why);
    Files contents;
    std::string badFile;
    if (entries) {
      for (const Entry& e : *entries) {
        std::string path = files::Join(_dir, e.file);
        std::string bytes;
        status = files::ReadExisting(path, bytes, error);
        if (status == files::ReadStatus::Failed) return false;
        if (status == files::ReadStatus::Missing)
          why = e.file + " is missing";
        else if (bytes.size() != e.size || Crc32(bytes) != e.crc)
          why = e.file + (bytes.size() < e.size ? " is cut short" : " does not match its checksum");
        else if (check && !check(e.name, bytes, why))
          why = e.file + ": " + why;
        if (!why.empty()) {
          if (status == files::ReadStatus::Ok) badFile = path;
          break;
        }
        contents.emplace(e.name, std::move(bytes));
      }
    }
    if (why.empty()) {
      out.generation = g;
      out.files = std::move(contents);
      _generation = g;
      _entries = std::move(*entries);
      break;
    }
    log.Error("The save of generation " + std::to_string(g) + " is damaged (" + why + ")");
    damaged.push_back(manifestPath);
    if (!badFile.empty()) damaged.push_back(badFile);
  }
  for (const std::string& path : damaged) {
    auto aside = files::MoveAside(path);
    log.Warning("Kept " + path + " as " + aside.value_or("(could not move)"));
  }
  if (!manifests.empty() && out.generation == 0) log.Error("No whole save is left; the game starts anew");
  if (!damaged.empty() && out.generation != 0)
    log.Warning("Loaded the earlier save of generation " + std::to_string(out.generation));
  return true;
}

bool SaveTransaction::Commit(const Files& files, std::string& error) {
  View view;
  for (const auto& [name, bytes] : files) view.emplace_back(name, bytes);
  return Commit(view, error);
}

bool SaveTransaction::Commit(const View& contents, std::string& error) {
  const std::uint64_t g = std::max(_highest, _generation) + 1;
  // A failed attempt still uses up its number, so whatever blocked one of its names cannot block the next.
  _highest = g;
  std::vector<Entry> entries;
  std::vector<std::string> written;
  std::vector<Pending> pending;
  auto undo = [&] {
    for (const Pending& p : pending) ::close(p.fd);
    for (const std::string& path : written) ::unlink(path.c_str());
    return false;
  };
  for (const auto& [name, bytes] : contents) {
    Entry e{std::string(name), "", bytes.size(), Crc32(bytes)};
    auto same = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& old) {
      return old.name == e.name && old.size == e.size && old.crc == e.crc;
    });
    if (same != _entries.end()) {
      e.file = same->file;  // unchanged since the last generation: shared, not written again
    } else {
      e.file = FileName(name, g);
      std::string path = files::Join(_dir, e.file);
      int fd = WriteOpen(path, bytes, error);
      if (fd < 0) return undo();
      written.push_back(path);
      pending.push_back({path, fd});
    }
    entries.push_back(std::move(e));
  }
  // The manifest last, whole under a temporary name and then renamed, so a process that dies at any moment
  // leaves either no manifest of this generation or a whole one. One sync of everything follows: until
  // it returns, a lost power may leave the new manifest pointing at files the disk never got, which their
  // sizes and checksums show, and the loader then takes the generation before, which stays untouched.
  const std::string manifest = files::Join(_dir, ManifestName(g));
  const std::string temporary = manifest + ".tmp";
  int fd = WriteOpen(temporary, FormatManifest(g, entries), error);
  if (fd < 0) return undo();
  pending.push_back({manifest, fd});
  if (::rename(temporary.c_str(), manifest.c_str()) != 0) {
    error = "cannot replace " + manifest + ": " + std::strerror(errno);
    written.push_back(temporary);
    return undo();
  }
  written.push_back(manifest);
  int dir = ::open(_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) pending.push_back({_dir, dir});
  if (!SyncAll(pending, error)) return undo();
  _generation = g;
  _entries = std::move(entries);
  if (_oldLayout) RemoveOldLayout(contents);
  _oldLayout = false;
  CollectGarbage();
  return true;
}

void SaveTransaction::RemoveOldLayout(const View& contents) {
  // The files of the layout before generations: superseded by the generation just committed.
  for (const auto& entry : contents) {
    std::string path = files::Join(_dir, entry.first);
    std::vector<std::string> old{path, path + ".new", path + ".tmp", path + ".new.tmp"};
    for (int n = 1; n <= kOldBackups; ++n) old.push_back(files::BackupPath(path, n));
    for (const std::string& p : old)
      if (IsRegular(p)) ::unlink(p.c_str());
  }
}

void SaveTransaction::CollectGarbage() {
  std::vector<std::string> names;
  std::string ignored;
  if (!ListDirectory(_dir, names, ignored)) return;
  std::vector<std::uint64_t> manifests;
  for (const std::string& name : names) {
    std::string_view base;
    if (auto g = GenerationOf(name, &base); g && base == kManifest) manifests.push_back(*g);
  }
  std::sort(manifests.rbegin(), manifests.rend());
  std::set<std::string, std::less<>> keep;
  for (std::size_t i = 0; i < manifests.size(); ++i) {
    std::string path = files::Join(_dir, ManifestName(manifests[i]));
    if (i >= static_cast<std::size_t>(kKeep)) {
      ::unlink(path.c_str());
      continue;
    }
    std::string text, why;
    if (files::ReadExisting(path, text, why) != files::ReadStatus::Ok) continue;
    if (auto entries = ParseManifest(text, manifests[i], why))
      for (const Entry& e : *entries) keep.insert(e.file);
  }
  std::set<std::string, std::less<>> ours;
  for (const Entry& e : _entries) ours.insert(e.name);
  for (const std::string& name : names) {
    std::string_view plain = name;
    bool unfinished = plain.ends_with(".tmp");
    if (unfinished) plain.remove_suffix(4);
    std::string_view base;
    auto g = GenerationOf(plain, &base);
    if (!g || *g > _generation) continue;
    bool mine = ours.count(base) > 0 || base == kManifest;
    if (mine && (unfinished || (base != kManifest && !keep.count(name)))) {
      std::string path = files::Join(_dir, name);
      if (IsRegular(path)) ::unlink(path.c_str());
    }
  }
}

}  // namespace plk
