#include "platform/storage/SaveTransaction.h"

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

#include "platform/base/FileSystem.h"
#include "platform/base/Log.h"

namespace plk {

namespace {
constexpr std::string_view kHeader = "plinkora-save 1\n";
constexpr std::string_view kManifest = "manifest";

// "prefs of generation 7, data of generation 6, recordedVideos lost".
std::string Describe(const SaveTransaction::Loaded& loaded) {
  std::string out;
  for (const auto& [name, g] : loaded.from)
    out += (out.empty() ? "" : ", ") + name + " of generation " + std::to_string(g);
  for (const std::string& name : loaded.lost) out += (out.empty() ? "" : ", ") + name + " lost";
  return out;
}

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
  int fd = files::OpenForWriting(path);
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

// Syncs every file (and the directory, given as one of them) and closes them; false with the first
// reason when any sync fails. One after another: every file's write-back is already under way, and the
// first sync's journal commit carries the others' metadata, so the later syncs find little left to wait for.
bool SyncAll(std::vector<Pending>& pending, std::string& error) {
  bool ok = true;
  for (const Pending& p : pending) {
    const int status = ::fsync(p.fd) == 0 ? 0 : errno;
    ::close(p.fd);
    if (status != 0 && ok) {
      error = "cannot write " + p.path + ": " + std::strerror(status);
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

namespace {
enum class Line { Generation, File, Bad };

// One line of a manifest's body: its generation (which must be `generation`) or a file entry.
Line ParseLine(std::string_view line, std::uint64_t generation, SaveTransaction::Entry& entry) {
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
    return number(words[1], g) && g == generation ? Line::Generation : Line::Bad;
  }
  if (words.size() != 5 || words[0] != "file") return Line::Bad;
  entry = {std::string(words[1]), std::string(words[2]), 0, 0};
  std::string_view base;
  auto g = GenerationOf(entry.file, &base);
  if (!g || *g > generation || base != entry.name || entry.file.find('/') != std::string::npos ||
      !number(words[3], entry.size) || !number(words[4], entry.crc, 16))
    return Line::Bad;
  return Line::File;
}

// The file lines that still parse in a manifest whose checksum failed. Each is trusted only as far as the
// file it names matches its size and checksum, which a damaged line cannot fake by chance.
std::vector<SaveTransaction::Entry> Salvage(std::string_view text, std::uint64_t generation) {
  std::vector<SaveTransaction::Entry> entries;
  while (!text.empty()) {
    auto eol = text.find('\n');
    if (eol == std::string_view::npos) break;  // a cut last line
    SaveTransaction::Entry e;
    if (ParseLine(text.substr(0, eol), generation, e) == Line::File) {
      bool repeated = std::any_of(entries.begin(), entries.end(),
                                  [&](const SaveTransaction::Entry& other) { return other.name == e.name; });
      if (!repeated) entries.push_back(std::move(e));
    }
    text.remove_prefix(eol + 1);
  }
  return entries;
}
}  // namespace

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
    Entry e;
    switch (ParseLine(body.substr(0, eol), generation, e)) {
      case Line::Generation:
        sawGeneration = true;
        break;
      case Line::File:
        entries.push_back(std::move(e));
        break;
      case Line::Bad:
        error = "the manifest has a bad line";
        return std::nullopt;
    }
    body.remove_prefix(eol + 1);
  }
  if (!sawGeneration) {
    error = "the manifest has no generation";
    return std::nullopt;
  }
  return entries;
}

std::size_t SaveTransaction::LimitOf(std::string_view name) const {
  auto it = _limits.find(name);
  return it == _limits.end() ? files::kNoLimit : it->second;
}

bool SaveTransaction::Load(Log& log, Loaded& out, std::string& error, const Check& check) {
  out = {};
  _untouchable.clear();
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

  auto damage = [&](const std::string& what) {
    log.Error("Damaged save: " + what);
    out.damaged = true;
  };
  // What each generation lists, newest first; damaged manifests contribute the lines that still parse.
  struct Listed {
    std::uint64_t generation;
    std::vector<Entry> entries;
    bool trusted;  // from a whole manifest: a file that does not match one of its lines is damaged
  };
  std::vector<Listed> listed;
  // Moved aside only once every choice is made, so an I/O error touches nothing.
  std::vector<std::string> aside;
  for (std::uint64_t g : manifests) {
    std::string manifestPath = files::Join(_dir, ManifestName(g));
    if (!IsRegular(manifestPath)) {
      log.Warning("Ignored " + manifestPath + ": not a regular file");
      continue;
    }
    std::string text, why;
    switch (files::ReadExisting(manifestPath, text, why, kManifestLimit)) {
      case files::ReadStatus::Failed:
        error = why;
        return false;
      case files::ReadStatus::Missing:
        continue;
      case files::ReadStatus::TooLarge:
        damage(why);
        aside.push_back(manifestPath);
        continue;
      case files::ReadStatus::Ok:
        break;
    }
    if (auto entries = ParseManifest(text, g, why)) {
      listed.push_back({g, std::move(*entries), true});
      continue;
    }
    damage(manifestPath + ": " + why);
    // Kept aside like any damaged file; the files its intact lines name still load, and the first save
    // after this start lists them in a whole manifest again.
    aside.push_back(manifestPath);
    if (std::vector<Entry> salvaged = Salvage(text, g); !salvaged.empty())
      listed.push_back({g, std::move(salvaged), false});
  }

  // Each name in the order the newest manifests list it, from the newest generation holding it whole.
  std::vector<std::string> order;
  for (const Listed& l : listed)
    for (const Entry& e : l.entries)
      if (std::find(order.begin(), order.end(), e.name) == order.end()) order.push_back(e.name);
  std::set<std::string, std::less<>> bad;  // files that did not match a line of a whole manifest
  std::vector<Entry> loaded;
  for (const std::string& name : order) {
    bool found = false;
    for (const Listed& l : listed) {
      auto e =
          std::find_if(l.entries.begin(), l.entries.end(), [&](const Entry& x) { return x.name == name; });
      if (e == l.entries.end() || bad.count(e->file)) continue;  // a shared file is judged once
      std::string path = files::Join(_dir, e->file);
      std::string bytes, why;
      files::ReadStatus status = files::ReadExisting(path, bytes, why, LimitOf(name));
      if (status == files::ReadStatus::Failed) {
        error = why;
        return false;
      }
      if (status == files::ReadStatus::Missing)
        why = path + " is missing";
      else if (status == files::ReadStatus::Ok && (bytes.size() != e->size || Crc32(bytes) != e->crc))
        why = path + (bytes.size() < e->size ? " is cut short" : " does not match its checksum");
      else if (status == files::ReadStatus::Ok && check && !check(e->name, bytes, why))
        why = path + ": " + why;
      if (!why.empty()) {
        damage(why + " (generation " + std::to_string(l.generation) + ")");
        if (status != files::ReadStatus::Missing && l.trusted) bad.insert(e->file);
        continue;
      }
      out.files.emplace(name, std::move(bytes));
      out.from.emplace(name, l.generation);
      out.generation = std::max(out.generation, l.generation);
      loaded.push_back(*e);
      found = true;
      break;
    }
    if (!found) out.lost.push_back(name);
  }
  for (const std::string& file : bad) aside.push_back(files::Join(_dir, file));
  for (const std::string& path : aside) {
    auto moved = files::MoveAside(path);
    log.Warning("Kept " + path + " as " + moved.value_or("(could not move)"));
  }
  if (out.damaged) {
    // Whatever the next commits write, everything that was here stays as it was found.
    for (const std::string& name : names)
      if (IsOwnFile(name)) _untouchable.insert(name);
    if (out.files.empty())
      log.Error("No whole file of the save is left; the game starts anew");
    else if (!out.lost.empty() || out.Mixed())
      log.Warning("Loaded what the save still holds whole: " + Describe(out));
  }
  _generation = out.generation;
  _entries = std::move(loaded);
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
  CollectGarbage();
  return true;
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
      if (!_untouchable.count(ManifestName(manifests[i]))) ::unlink(path.c_str());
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
    if (_untouchable.count(name)) continue;
    if (mine && (unfinished || (base != kManifest && !keep.count(name)))) {
      std::string path = files::Join(_dir, name);
      if (IsRegular(path)) ::unlink(path.c_str());
    }
  }
}

}  // namespace plk
