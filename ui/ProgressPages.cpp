/*
 * Fills the statistics and achievements pages from the running game, and moves a channel out to a
 * file or in from one. Both pages pair a fixed list with labels by index, so the order of the list
 * and that of the labels must agree. Export saves, packs and writes in that order. Import works in
 * two steps: Import checks a candidate, shows its summary and parks it in _pending, and
 * ConfirmImport or CancelImport consumes it. A confirmed import ends in a scene reload, after
 * which the new scene reads the imported data.
 */
#include "ui/ProgressPages.h"

#include <chrono>
#include <ctime>

#include "game/Achievements.h"
#include "game/SaveScript.h"
#include "platform/base/Clock.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Format.h"
#include "platform/core/Animator.h"
#include "platform/core/Clipboard.h"
#include "platform/core/Image.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "ui/ShortNotice.h"

namespace plk {

namespace {
std::string Count(float n) {
  return SaveScript::WordNotation(n, false);
}
std::string Cash(float n) {
  return "$" + SaveScript::WordNotation(n, true);
}
std::string Duration(std::int32_t seconds) {
  std::int32_t hours = seconds / 3600;
  // Whole minutes, with the rest of the seconds dropped: 3725 seconds are 62 minutes, 62 % 60 is
  // 2, and the result reads "1 h 02 min".
  std::int32_t minutes = seconds / 60 % 60;
  return std::to_string(hours) + " h " + (minutes < 10 ? "0" : "") + std::to_string(minutes) + " min";
}
std::string LocalTime(std::int64_t at) {
  std::time_t t = static_cast<std::time_t>(at);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}
void Replace(std::string& text, std::string_view what, const std::string& with) {
  // Replaces the first occurrence and leaves the text alone when there is none, so a translation
  // may leave a placeholder out.
  if (auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
}
}  // namespace

const std::vector<ProgressPages::StatRow>& ProgressPages::StatRows() {
  // Built once, on the first call. RefreshStats writes row i into statValues[i], so a row added or
  // moved here needs its label added or moved in the same way.
  static const std::vector<StatRow> rows = {
      {"stats_time", [](const SaveScript& s) { return Duration(s.stats.secondsPlayed); }},
      {"stats_taps", [](const SaveScript& s) { return Count(static_cast<float>(s.stats.taps)); }},
      {"stats_views", [](const SaveScript& s) { return Count(s.stats.views); }},
      {"stats_likes", [](const SaveScript& s) { return Count(s.stats.likes); }},
      {"stats_comments", [](const SaveScript& s) { return Count(s.stats.comments); }},
      {"stats_shares", [](const SaveScript& s) { return Count(s.stats.shares); }},
      {"stats_followers", [](const SaveScript& s) { return Count(s.stats.followers); }},
      {"stats_earned", [](const SaveScript& s) { return Cash(s.stats.moneyEarned); }},
      {"stats_spent", [](const SaveScript& s) { return Cash(s.stats.moneySpent); }},
      {"stats_videos", [](const SaveScript& s) { return std::to_string(s.stats.videosPublished); }},
      {"stats_deals", [](const SaveScript& s) { return std::to_string(s.stats.dealsSigned); }},
      {"stats_bonuses", [](const SaveScript& s) { return std::to_string(s.stats.bonusesCaught); }},
      {"stats_ads", [](const SaveScript& s) { return std::to_string(s.stats.adsWatched); }},
      {"stats_best_rate", [](const SaveScript& s) { return "$" + FormatFixed(s.stats.bestRate, 1); }},
      {"stats_highest_level", [](const SaveScript& s) { return std::to_string(s.stats.highestLevel); }},
      {"stats_first_day", [](const SaveScript& s) { return s.stats.firstDay; }},
  };
  return rows;
}

std::string ProgressPages::Folder() const {
  return exportFolder.empty() ? ChannelExport::DownloadFolder() : exportFolder;
}

std::int64_t ProgressPages::Now() const {
  // Taken from the scene's clock service rather than the system directly, as whole seconds since
  // the epoch. Export names and backup names are built from this number.
  return std::chrono::duration_cast<std::chrono::seconds>(GetScene().services.clock->Now().time_since_epoch())
      .count();
}

void ProgressPages::Update() {
  // The statistics move while the page is open (time played, per-second views).
  if (statsWindow && statsWindow->GetBool("isOpened")) RefreshStats();
}

void ProgressPages::OpenStats() {
  // Filled before the window opens, so its first frame does not show old values.
  RefreshStats();
  if (statsWindow) statsWindow->SetBool("isOpened", true);
}

void ProgressPages::CloseStats() {
  if (statsWindow) statsWindow->SetBool("isOpened", false);
}

void ProgressPages::OpenAchievements() {
  RefreshAchievements();
  if (achievementsWindow) achievementsWindow->SetBool("isOpened", true);
}

void ProgressPages::CloseAchievements() {
  if (achievementsWindow) achievementsWindow->SetBool("isOpened", false);
}

void ProgressPages::RefreshStats() {
  if (!GameManager) return;
  const auto& rows = StatRows();
  // Stops at the shorter of the two lists, so a page with fewer labels shows just the first rows.
  for (std::size_t i = 0; i < rows.size() && i < statValues.size(); ++i)
    if (statValues[i]) statValues[i]->text = rows[i].value(*GameManager);
}

void ProgressPages::RefreshAchievements() {
  if (!achievements || !say) return;
  const auto& goals = Achievements::Goals();
  for (std::size_t i = 0; i < goals.size() && i < tiles.size(); ++i) {
    Tile& t = tiles[i];
    const bool done = achievements->Unlocked(i);
    // The text key is built from the goal's id, and Explain adds "_line" to the same key. A new
    // goal therefore needs both texts in the content.
    if (t.title) t.title->text = say(std::string("achievement_") + goals[i].id);
    if (t.icon) t.icon->sprite = goals[i].icon;
    // Reached: gold on a raised badge; locked: a muted icon with a lock, and its progress when a count.
    if (t.icon) t.icon->color.a = done ? 255 : 110;
    if (t.lock) t.lock->SetActive(!done);
    const float target = achievements->Target(goals[i]);
    // A target of 1 is a goal that is either met or not, where a progress bar would say nothing.
    const bool count = target > 1;
    if (t.barBack) t.barBack->SetActive(!done && count);
    // Clamped because the value can run past the target: 3 of 12 fills 0.25 of the bar, and 15 of
    // 12 fills it to 1 rather than 1.25.
    if (t.bar) t.bar->fillAmount = std::clamp(achievements->Value(goals[i]) / target, 0.f, 1.f);
  }
  if (achievementsCount) {
    // The numbers go into placeholders, which lets each language put them where its word order
    // wants them.
    std::string text = say("achievements_count");
    Replace(text, "{n}", std::to_string(achievements->UnlockedCount()));
    Replace(text, "{of}", std::to_string(goals.size()));
    achievementsCount->text = text;
  }
}

void ProgressPages::Explain(std::size_t goal) {
  if (!achievements || !say || goal >= Achievements::Goals().size()) return;
  const Achievements::Goal& g = Achievements::Goals()[goal];
  std::string line = say(std::string("achievement_") + g.id + "_line");
  const float target = achievements->Target(g);
  // Progress is added just for a locked goal that counts something, by the same test as the bar on
  // its tile. The value is capped at the target, so the line cannot claim more than is needed.
  if (!achievements->Unlocked(goal) && target > 1)
    line += " (" + Count(std::min(achievements->Value(g), target)) + " / " + Count(target) + ")";
  ShowNotice(GetScene(), line);
}

void ProgressPages::Export() {
  Scene& scene = GetScene();
  if (!GameManager || scene.dataDirectory.empty() || !say) return;
  // Saved first: the export holds the newest generation, which is then the state on screen.
  if (!GameManager->Save()) {
    ShowNotice(scene, say("export_failed"));
    return;
  }
  const std::int64_t now = Now();
  std::string error;
  auto bytes = ChannelExport::Pack(scene.prefs, scene.dataDirectory, true, now, error);
  const std::string folder = Folder();
  const std::string path = files::Join(folder, ChannelExport::DatedName(ChannelExport::kExportPrefix, now));
  // The order matters: each step runs only when the one before it succeeded, so nothing is written
  // without packed bytes, and the folder is made before the file goes into it.
  if (!bytes || !files::MakeDirectories(folder, error) || !files::WriteAtomic(path, *bytes, error)) {
    scene.log.Error("Not exported: " + error);
    ShowNotice(scene, say("export_failed"));
    return;
  }
  scene.log.Info("Exported the progress to " + path);
  std::string copied;
  // An extra way to carry the channel. The file is already written at this point, so a missing
  // clipboard service just leaves the code out.
  if (scene.services.clipboard)
    scene.services.clipboard->SetText(ChannelExport::Code(scene.prefs, now), copied);
  std::string text = say("export_done");
  Replace(text, "{path}", path);
  ShowNotice(scene, text);
}

void ProgressPages::Import() {
  Scene& scene = GetScene();
  if (!GameManager || scene.dataDirectory.empty() || !say) return;
  std::string error;
  // A code copied to the clipboard comes first; else the newest export the game wrote.
  std::string pasted = scene.services.clipboard ? scene.services.clipboard->GetText() : "";
  std::optional<ChannelExport::Checked> checked;
  // Text that is not a valid code leaves checked empty and the search goes on to the folder, so
  // whatever the player last copied does not block an import.
  if (!pasted.empty()) checked = ChannelExport::Check(pasted, error);
  if (checked) scene.log.Info("Importing the code on the clipboard");
  if (!checked) {
    const std::string file = ChannelExport::NewestExport(Folder());
    if (file.empty()) {
      // Names the folder that was searched, so the player knows where to put an export.
      std::string text = say("import_none");
      Replace(text, "{folder}", Folder());
      ShowNotice(scene, text);
      return;
    }
    checked = ChannelExport::CheckFile(file, error);
    if (checked) scene.log.Info("Importing " + file);
  }
  if (!checked) {
    scene.log.Warning(error);
    ShowNotice(scene, say("import_refused") + " " + error.substr(error.find(':') + 2));
    return;
  }
  const ChannelExport::Summary& s = checked->summary;
  std::string text = say("import_summary");
  Replace(text, "{level}", std::to_string(s.level));
  Replace(text, "{followers}", Count(s.followers));
  Replace(text, "{money}", Cash(s.money));
  Replace(text, "{videos}", std::to_string(s.videos));
  Replace(text, "{date}", LocalTime(s.exportedAt));
  if (importSummary) importSummary->text = text;
  // Moved last, since s refers into checked and the summary text has to be finished first. Nothing
  // of the current channel has changed yet. A further Import that passes its check replaces the
  // one waiting here.
  _pending = std::move(checked);
  if (importWindow) importWindow->SetBool("isOpened", true);
}

void ProgressPages::CancelImport() {
  _pending.reset();
  if (importWindow) importWindow->SetBool("isOpened", false);
}

void ProgressPages::ConfirmImport() {
  Scene& scene = GetScene();
  // _pending is emptied on both ways out below, so a second tap on confirm finds nothing and does
  // nothing.
  if (!_pending || !GameManager) return;
  // The current channel goes to disk first, so the backup holds what was on screen.
  GameManager->Save();
  // One reading of the time serves both the backup's name and the import itself.
  const std::int64_t now = Now();
  const std::string backup = ChannelExport::BackupPath(scene.dataDirectory, now);
  std::string error;
  if (!ChannelExport::Import(scene.prefs, scene.dataDirectory, *_pending, backup, now, error)) {
    scene.log.Error(error);
    ShowNotice(scene, say("import_refused") + " " + error.substr(error.find(':') + 2));
    // Drops the candidate and closes the window. The scene is neither abandoned nor reloaded here,
    // so play goes on with the current channel.
    CancelImport();
    return;
  }
  scene.log.Info("Imported a channel; the one before is kept in " + backup);
  _pending.reset();
  // Nothing of this scene may be saved over the imported channel; the new scene loads it.
  GameManager->Abandon();
  scene.RequestReload();
}

}  // namespace plk
