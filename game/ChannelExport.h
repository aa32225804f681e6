#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SaveArchive.h"

namespace plk {

class Log;

// The player's channel taken along as one file or one text code: every file of the newest whole save,
// as it is on disk, and the recorded clips if asked; brought in again only after everything in it was
// checked, with the current channel kept as an export first.
class ChannelExport {
 public:
  // The extension of export files, and the start of the names the game gives them.
  static constexpr const char* kExtension = ".plinkora";
  static constexpr const char* kExportPrefix = "plinkora-";
  static constexpr const char* kBackupPrefix = "plinkora-before-import-";
  // The biggest recorded clip a file may carry, and the biggest export file read at all.
  static constexpr std::size_t kClipLimit = std::size_t{512} << 20;
  static constexpr std::size_t kFileLimit = std::size_t{4} << 30;

  // What an import would bring in, shown before the player confirms.
  struct Summary {
    std::int32_t level = 1;
    float followers = 0;
    float money = 0;
    std::int32_t videos = 0;
    std::size_t clips = 0;
    std::int64_t exportedAt = 0;
  };
  // A checked export, ready to replace the channel.
  struct Checked {
    SaveArchive archive;
    Summary summary;
  };

  // The container of the store as it is (call it right after a save: the store's entries and files are
  // then the newest generation on disk, byte for byte), with the recorded clips of `dataDir` if asked.
  // nullopt with the reason when a clip cannot be read.
  static std::optional<std::string> Pack(const PlayerPrefs& prefs, const std::string& dataDir, bool withClips,
                                         std::int64_t now, std::string& error);
  // The text code: the container without clips, in base64.
  static std::string Code(const PlayerPrefs& prefs, std::int64_t now);

  // Checks an export (a container, or a text code of one) as loading checks a save: the container whole,
  // of this version or older, every file within its limit and readable, the preferences and the videos
  // agreeing. nullopt with one line saying why.
  static std::optional<Checked> Check(std::string_view bytes, std::string& error);
  // Reads and checks an export file.
  static std::optional<Checked> CheckFile(const std::string& path, std::string& error);

  // Replaces the channel of `prefs` (bound to `dataDir`) by the checked export: writes the current
  // channel as an export to `backupPath` first, then the imported clips (never over a different clip of
  // the current channel), then every save file in one transaction, which is the moment the channel
  // changes. False with the reason when anything fails before that moment: the old channel then stands.
  static bool Import(PlayerPrefs& prefs, const std::string& dataDir, const Checked& checked,
                     const std::string& backupPath, std::int64_t now, std::string& error);

  // Where exports go without a file chooser: the desktop's download folder (from xdg-user-dirs: the
  // environment, then ~/.config/user-dirs.dirs), else ~/Downloads.
  static std::string DownloadFolder();
  // "plinkora-2027-01-03-2310.plinkora", the time of `now` in UTC.
  static std::string DatedName(std::string_view prefix, std::int64_t now);
  // The backup an import writes first, in the folder that holds the data folder.
  static std::string BackupPath(const std::string& dataDir, std::int64_t now);
  // The newest export file the game wrote into `folder`; empty when there is none.
  static std::string NewestExport(const std::string& folder);
};

}  // namespace plk
