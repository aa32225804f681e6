/*
 * Turns a player's channel into one container and back. Pack and Code start from the same archive
 * of save files; Pack can add the recorded clips, and Code wraps the bytes as base64 text. On the
 * way in, Check, or CheckFile after reading the file, validates the content and yields a Checked.
 * Import relies on that result: it writes a backup, then the clips, then swaps the save files
 * together. The remaining functions choose folders and file names for exports and backups.
 */
#include "game/ChannelExport.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>

#include "game/SaveScript.h"
#include "game/VideoFile.h"
#include "platform/base/Base64.h"
#include "platform/base/FileSystem.h"

namespace plk {

namespace {
namespace fs = std::filesystem;
using Kind = SaveArchive::Kind;

std::span<const std::uint8_t> Span(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A fixed entry name for the store's own file, whatever that file is called on disk; Import turns
// it back into prefs.OwnName().
constexpr const char* kPrefsEntry = "prefs";

// A companion file the store does not hold is left out here, and Import makes up an empty one in
// its place.
SaveArchive Archive(const PlayerPrefs& prefs, std::int64_t now) {
  SaveArchive archive;
  archive.madeAt = now;
  archive.entries.push_back({Kind::SaveFile, kPrefsEntry, prefs.Serialize()});
  for (const char* name : {SaveScript::kVideoFile, SaveScript::kClipsFile})
    if (const std::string* bytes = prefs.File(name))
      archive.entries.push_back({Kind::SaveFile, name, *bytes});
  return archive;
}

// A clip travels under "recordings/<file name>": a plain name, no folder, no way out of the folder.
bool SafeClipName(std::string_view name) {
  const std::string_view folder = SaveScript::kRecordingsFolder;
  // At least one character must follow the slash, so the bare folder name is refused.
  if (!name.starts_with(folder) || name.size() <= folder.size() + 1 || name[folder.size()] != '/')
    return false;
  std::string_view file = name.substr(folder.size() + 1);
  if (file == "." || file == ".." || !file.ends_with(".mp4")) return false;
  // A slash is not among the accepted characters, so "recordings/../a.mp4" fails here. The cast
  // matters because isalnum is undefined for negative values, which a plain char can have for
  // non-ASCII bytes.
  for (char c : file)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
  return true;
}

std::string FileNameOf(const std::string& path) {
  return fs::path(path).filename().string();
}

std::string HomeFolder() {
  // An unset HOME and an empty one both mean the current directory.
  const char* home = std::getenv("HOME");
  return home && *home ? home : ".";
}
}  // namespace

std::optional<std::string> ChannelExport::Pack(const PlayerPrefs& prefs, const std::string& dataDir,
                                               bool withClips, std::int64_t now, std::string& error) {
  SaveArchive archive = Archive(prefs, now);
  if (withClips) {
    if (const std::string* list = prefs.File(SaveScript::kClipsFile)) {
      std::string why;
      auto paths = videofile::DecodePaths(Span(*list), why);
      if (!paths) {
        error = "the recorded clips' list cannot be read (" + why + ")";
        return std::nullopt;
      }
      for (const auto& stored : *paths) {
        if (!stored) continue;
        // Relative paths lie in the data folder; an older save's absolute path, if gone, in its recordings.
        std::string path = fs::path(*stored).is_absolute() ? *stored : files::Join(dataDir, *stored);
        if (!files::Exists(path))
          path = files::Join(files::Join(dataDir, SaveScript::kRecordingsFolder), FileNameOf(*stored));
        // The clip goes in under its bare file name, whatever folder it came from. Two list
        // entries ending in the same file name therefore yield one archived clip, the first that
        // could be read.
        std::string name = std::string(SaveScript::kRecordingsFolder) + "/" + FileNameOf(*stored);
        if (!SafeClipName(name) || archive.Find(Kind::Clip, name)) continue;
        std::string bytes;
        switch (files::ReadExisting(path, bytes, why, kClipLimit)) {
          case files::ReadStatus::Ok:
            archive.entries.push_back({Kind::Clip, name, std::move(bytes)});
            break;
          case files::ReadStatus::Missing:
            break;  // a clip the channel lost long ago: its video shows without it, here and there
          case files::ReadStatus::TooLarge:
          case files::ReadStatus::Failed:
            error = why;
            return std::nullopt;
        }
      }
    }
  }
  return archive.Encode();
}

std::string ChannelExport::Code(const PlayerPrefs& prefs, std::int64_t now) {
  return Base64Encode(Archive(prefs, now).Encode());
}

std::optional<ChannelExport::Checked> ChannelExport::Check(std::string_view bytes, std::string& error) {
  std::string decoded;
  if (!bytes.starts_with(SaveArchive::kMagic.substr(0, 4))) {
    // Not a container: perhaps a text code of one.
    if (auto text = Base64Decode(bytes); text && !text->empty()) {
      // The view now points into decoded, which has to stay alive and unchanged until Decode below
      // has run.
      decoded = std::move(*text);
      bytes = decoded;
    }
  }
  SaveArchive::Refusal refusal;
  std::string why;
  auto archive = SaveArchive::Decode(bytes, {PlayerPrefs::kOwnLimit, kClipLimit}, refusal, why);
  if (!archive) {
    error = "Not imported: " + why + ".";
    return std::nullopt;
  }
  auto refuse = [&](const std::string& text) {
    error = "Not imported: " + text + ".";
    return std::nullopt;
  };
  const std::string own = kPrefsEntry;
  // Gathered from the entries for the joint check further down: each file may read well alone and
  // still disagree with the others.
  PlayerPrefs::Values values;
  PlayerPrefs::Files companions;
  bool hasPrefs = false;
  for (const SaveArchive::Entry& e : archive->entries) {
    if (e.kind == Kind::Clip) {
      // Import later builds a path from this name, so it has to be vetted here.
      if (!SafeClipName(e.name)) return refuse("it holds a clip under an unsafe name");
      continue;
    }
    if (e.name == own) {
      if (!PlayerPrefs::Parse(e.bytes, values, why))
        return refuse("its preferences cannot be read (" + why + ")");
      hasPrefs = true;
    } else if (e.name == SaveScript::kVideoFile || e.name == SaveScript::kClipsFile) {
      const std::size_t limit =
          e.name == SaveScript::kVideoFile ? SaveScript::kVideoFileLimit : SaveScript::kClipsFileLimit;
      // The size is tested first, so an oversized file is refused before any work goes into
      // decoding it.
      if (e.bytes.size() > limit) return refuse("its file " + e.name + " is larger than a save may hold");
      bool readable = e.name == SaveScript::kVideoFile
                          ? videofile::DecodeVideoList(Span(e.bytes), why).has_value()
                          : videofile::DecodePaths(Span(e.bytes), why).has_value();
      if (!readable) return refuse("its file " + e.name + " cannot be read (" + why + ")");
      companions.emplace(e.name, e.bytes);
    } else {
      return refuse("it holds a file this game does not know (" + e.name + ")");
    }
  }
  if (!hasPrefs) return refuse("it holds no progress");
  if (!SaveScript::PlausibleSave(values, companions, why))
    return refuse("its progress does not add up (" + why + ")");

  Checked checked;
  // The type of the fallback is also the type looked for: a "level" stored as a float is no
  // std::int32_t, so the summary shows level 1.
  auto number = [&](const char* key, auto fallback) {
    auto it = values.find(key);
    using T = decltype(fallback);
    if (it == values.end()) return fallback;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : fallback;
  };
  checked.summary.level = number("level", std::int32_t{1});
  checked.summary.followers = number("followers", 0.f);
  checked.summary.money = number("money", 0.f);
  checked.summary.videos = number("videos", std::int32_t{0});
  checked.summary.exportedAt = archive->madeAt;
  for (const SaveArchive::Entry& e : archive->entries)
    if (e.kind == Kind::Clip) ++checked.summary.clips;
  checked.archive = std::move(*archive);
  return checked;
}

std::optional<ChannelExport::Checked> ChannelExport::CheckFile(const std::string& path, std::string& error) {
  std::string bytes, why;
  switch (files::ReadExisting(path, bytes, why, kFileLimit)) {
    case files::ReadStatus::Ok:
      return Check(bytes, error);
    case files::ReadStatus::Missing:
      error = "Not imported: " + path + " does not exist.";
      return std::nullopt;
    case files::ReadStatus::TooLarge:
      error = "Not imported: " + path + " is larger than an export can be.";
      return std::nullopt;
    // Leaves the switch for the message below, which passes on the reason found by ReadExisting.
    case files::ReadStatus::Failed:
      break;
  }
  error = "Not imported: " + why + ".";
  return std::nullopt;
}

// Nothing in prefs changes before Replace at the end, which is why each earlier step can simply
// return. The Checked must come from Check, as clip names are cut up and joined to paths here
// without another look.
bool ChannelExport::Import(PlayerPrefs& prefs, const std::string& dataDir, const Checked& checked,
                           const std::string& backupPath, std::int64_t now, std::string& error) {
  // 1. The channel as it is now, kept where the player can find it.
  const bool anything = !prefs.Entries().empty() || prefs.File(SaveScript::kVideoFile);
  if (anything) {
    // Packed with clips, so the backup carries the recordings themselves and not just their paths.
    auto backup = Pack(prefs, dataDir, true, now, error);
    if (!backup) {
      error = "Not imported: the current progress could not be kept (" + error + ").";
      return false;
    }
    std::string why;
    if (!files::WriteAtomic(backupPath, *backup, why)) {
      error = "Not imported: the current progress could not be kept (" + why + ").";
      return false;
    }
  }
  // 2. The clips, each under a name no clip of the current channel has (or where the same clip is).
  std::map<std::string, std::string> renamed;  // file name in the export -> file name written
  const std::string folder = files::Join(dataDir, SaveScript::kRecordingsFolder);
  for (const SaveArchive::Entry& e : checked.archive.entries) {
    if (e.kind != Kind::Clip) continue;
    if (!files::MakeDirectories(folder, error)) {
      error = "Not imported: " + error + ".";
      return false;
    }
    const std::string file = FileNameOf(e.name);
    // Cuts off ".mp4", an ending SafeClipName has already made sure of.
    std::string stem = file.substr(0, file.size() - 4);
    std::string target = file;
    // If a.mp4 exists with other bytes, a-2.mp4 is tried, then a-3.mp4, until a name is free or
    // already holds this very clip.
    for (int k = 2;; ++k) {
      std::string bytes, why;
      const std::string path = files::Join(folder, target);
      files::ReadStatus status = files::ReadExisting(path, bytes, why, kClipLimit);
      if (status == files::ReadStatus::Missing) {
        if (!files::WriteAtomic(path, e.bytes, why)) {
          error = "Not imported: " + why + ".";
          return false;
        }
        break;
      }
      // The same clip is already in place and is used as it is, so importing one export twice adds
      // no second copy.
      if (status == files::ReadStatus::Ok && bytes == e.bytes) break;
      target = stem + "-" + std::to_string(k) + ".mp4";
    }
    if (target != file) renamed.emplace(file, target);
  }
  // 3. Every save file in one transaction: the clip list names the clips where they were written, and
  // a file the export does not hold is written empty, so nothing of the old channel is left to mix in.
  PlayerPrefs::Files files;
  for (const SaveArchive::Entry& e : checked.archive.entries)
    if (e.kind == Kind::SaveFile) files.emplace(e.name == kPrefsEntry ? prefs.OwnName() : e.name, e.bytes);
  if (!files.count(SaveScript::kVideoFile)) {
    std::string empty;
    videofile::EncodeVideos({}, {}, empty);
    files.emplace(SaveScript::kVideoFile, std::move(empty));
  }
  std::vector<std::optional<std::string>> paths;
  if (auto it = files.find(SaveScript::kClipsFile); it != files.end()) {
    std::string why;
    paths = videofile::DecodePaths(Span(it->second), why).value_or(paths);
  }
  // An imported clip list is kept byte for byte unless some clip was renamed. When the export has
  // no list, paths is empty and an empty list is written.
  if (!files.count(SaveScript::kClipsFile) || !renamed.empty()) {
    // If a.mp4 was written as a-2.mp4, a path ending in a.mp4 becomes "recordings/a-2.mp4",
    // relative to the data folder; paths to clips that kept their names stay as they are.
    for (auto& p : paths) {
      if (!p) continue;
      auto it = renamed.find(FileNameOf(*p));
      if (it != renamed.end()) *p = std::string(SaveScript::kRecordingsFolder) + "/" + it->second;
    }
    auto bytes = videofile::EncodePaths(paths);
    files[SaveScript::kClipsFile] = std::string(bytes.begin(), bytes.end());
  }
  if (!prefs.Replace(files, error)) {
    error = "Not imported: " + error + ".";
    return false;
  }
  return true;
}

std::string ChannelExport::DownloadFolder() {
  const std::string home = HomeFolder();
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string dirs = files::Join(config && *config ? config : files::Join(home, ".config"), "user-dirs.dirs");
  std::ifstream in(dirs);
  std::string line;
  // A line with an unusable value does not end the search. When no line fits, or the file could
  // not be opened, the fallback after the loop applies.
  while (std::getline(in, line)) {
    const std::string key = "XDG_DOWNLOAD_DIR=";
    if (!line.starts_with(key)) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    // With a home of /home/u, "$HOME/Files" becomes "/home/u/Files"; 5 is the length of "$HOME".
    if (value.starts_with("$HOME")) value = home + value.substr(5);
    // A download folder set to the home folder itself means none is set.
    auto plain = [](const std::string& path) {
      // Normalizing keeps a trailing slash, so "/home/u/" and "/home/u" would count as different
      // folders without the trimming below. Its size test leaves the root "/" whole.
      std::string out = fs::path(path).lexically_normal().string();
      while (out.size() > 1 && out.back() == '/') out.pop_back();
      return out;
    };
    // A relative value is skipped, since its meaning would depend on the current directory.
    if (!value.empty() && value.front() == '/' && plain(value) != plain(home)) return value;
  }
  return files::Join(home, "Downloads");
}

// Fixed-width fields with the largest unit first make name order the same as time order, which
// NewestExport counts on. A time of 0 with the export prefix gives
// "plinkora-1970-01-01-000000.plinkora".
std::string ChannelExport::DatedName(std::string_view prefix, std::int64_t now) {
  std::time_t t = static_cast<std::time_t>(now);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &utc);
  return std::string(prefix) + stamp + kExtension;
}

std::string ChannelExport::BackupPath(const std::string& dataDir, std::int64_t now) {
  fs::path dir = fs::path(dataDir).lexically_normal();
  // "/games/save/" ends in a slash and so has no file name; one step up gives "/games/save", and
  // the next gives the wanted "/games". A bare "save" has an empty parent, which becomes "."
  // below.
  if (!dir.has_filename()) dir = dir.parent_path();
  fs::path parent = dir.parent_path();
  return files::Join(parent.empty() ? "." : parent.string(), DatedName(kBackupPrefix, now));
}

// The backup prefix itself begins with the export prefix, so backups need their own test to be
// kept out. While best is empty its file name is empty too, and the first fitting name wins.
std::string ChannelExport::NewestExport(const std::string& folder) {
  std::error_code ec;
  std::string best;
  // With ec passed in, a folder that cannot be opened yields no entries instead of an exception,
  // and the result stays empty.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    // Dated names sort by time.
    if (name.starts_with(kExportPrefix) && !name.starts_with(kBackupPrefix) && name.ends_with(kExtension) &&
        entry.is_regular_file(ec) && name > FileNameOf(best))
      best = entry.path().string();
  }
  return best;
}

}  // namespace plk
