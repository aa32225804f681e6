/*
 * Carries out one export or import on the progress saved in the data folder. Both first load the
 * store; an export then packs it and writes the result to the chosen file, while an import checks
 * its file before handing it to Import with a path for the backup. Failures go through Refuse,
 * which prints the reason and supplies the exit status.
 */
#include "app/ChannelCommands.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "app/Game.h"
#include "game/ChannelExport.h"
#include "game/SaveScript.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/storage/PlayerPrefs.h"

namespace plk {

namespace {
int Refuse(const std::string& line) {
  std::fprintf(stderr, "plinkora: %s\n", line.c_str());
  return 1;
}

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}
}  // namespace

int RunChannelCommand(const Options& options) {
  const std::string dataDir = Game::DataDirectoryOf(options);
  Log log;
  log.SetEcho(true, options.verbose ? Log::Level::Info : Log::Level::Warning);
  std::string error;
  // Only the import creates the folder here; an export has nothing to put there.
  if (!options.importFile.empty() && !files::MakeDirectories(dataDir, error)) return Refuse(error);
  PlayerPrefs prefs(files::Join(dataDir, "prefs"));
  SaveScript::PrepareStore(prefs);
  // The same reading as a start: a save that cannot be read stops here, untouched.
  if (!prefs.Load(log, error)) return Refuse("cannot read the saved progress: " + error);

  if (!options.exportFile.empty()) {
    // Either stored entries or the video file is enough to export; only when both are absent is
    // there nothing to save.
    if (prefs.Entries().empty() && !prefs.File(SaveScript::kVideoFile))
      return Refuse("there is no saved progress in " + dataDir + " to export");
    // Damage does not stop the export. The warning reaches the console even without --verbose, and
    // the exit status can still be 0.
    if (prefs.Report().damaged)
      log.Warning("The save was damaged; the export holds what it still holds whole");
    auto bytes = ChannelExport::Pack(prefs, dataDir, options.withClips, Now(), error);
    if (!bytes) return Refuse("not exported: " + error);
    if (!files::WriteAtomic(options.exportFile, *bytes, error)) return Refuse("not exported: " + error);
    std::printf("exported the progress of %s to %s\n", dataDir.c_str(), options.exportFile.c_str());
    return 0;
  }

  auto checked = ChannelExport::CheckFile(options.importFile, error);
  if (!checked) return Refuse(error);
  const ChannelExport::Summary& s = checked->summary;
  // Read once, so the backup's name and the import itself carry the same time.
  const std::int64_t now = Now();
  const std::string backup = ChannelExport::BackupPath(dataDir, now);
  if (!ChannelExport::Import(prefs, dataDir, *checked, backup, now, error)) return Refuse(error);
  std::printf("imported %s: level %d, %s followers, $%s, %d videos, %zu recorded clips\n",
              options.importFile.c_str(), s.level, SaveScript::WordNotation(s.followers, false).c_str(),
              SaveScript::WordNotation(s.money, true).c_str(), s.videos, s.clips);
  // The line is printed only if the backup is really on disk, so the player is not pointed to a
  // file that does not exist.
  if (files::Exists(backup)) std::printf("the progress before it is kept in %s\n", backup.c_str());
  return 0;
}

}  // namespace plk
