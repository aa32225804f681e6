#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/Statistics.h"
#include "game/Video.h"
#include "game/VideoFile.h"
#include "platform/base/JobPool.h"
#include "platform/core/Component.h"
#include "platform/core/Localized.h"
#include "platform/core/Scene.h"
#include "platform/storage/PlayerPrefs.h"

namespace plk {

class GameObject;
class SoundsManager;
class Text;
class Upgrade;

// The player's whole economy and profile: money, powers, level and followers, the tap thresholds, the
// revenue rate, the profile texts and the published videos. Every part of the game reads and writes
// these fields directly; every display re-reads them when it next refreshes.
class SaveScript : public Component {
 public:
  // Videos are held by pointer so a panel's reference survives the list growing.
  std::vector<Video*> videos;
  float money = 0;
  float clickPower = 1;
  float clickPowerPerSec = 0;
  std::int32_t level = 1;
  float followers = 0;
  float currentFollows = 0;
  float followersToLevelUp = 10;
  GameObject* progressBar = nullptr;
  Text* moneyText = nullptr;
  Text* levelText = nullptr;
  Text* salaryText = nullptr;
  Text* clickPowerText = nullptr;
  Text* secPowerText = nullptr;
  Text* CPMText = nullptr;
  float likeMax = 0;
  float commentsMax = 0;
  float sharesMax = 0;
  float followersMax = 0;
  bool changeProgress = false;
  float multiplier = 1;
  float eCPM = 0.5f;
  std::string PlayerName;
  std::string PlayerBio;
  std::string PlayerInstagram;
  std::string PlayerYoutube;
  std::int32_t PlayerAvatar = 0;
  std::string path;
  // Recorded clips in recording order; an entry can be null (a path that was never stored).
  std::vector<std::optional<std::string>> videoPaths;
  float timeToNextAutoSave = 10;
  // Every row of the upgrades page, in the page's order; filled by the scene.
  std::vector<Upgrade*> upgrades;
  Text* levelUPfollowers = nullptr;
  Text* followers_text = nullptr;
  Text* likes_text = nullptr;
  // The notice shown while progress cannot be saved (hidden again by the next good save).
  GameObject* saveNotice = nullptr;
  Text* saveNotice_text = nullptr;
  LocalizedText saveNotice_s;
  // What the same banner says after a start that found part of the save damaged.
  LocalizedText restoredNotice_s;
  // The player's counters since the first start, saved with everything else.
  Statistics stats;
  // Checked once a frame after the counters moved (the achievements), set by the scene.
  std::function<void()> onStatistics;
  // Pays `amount` out of the money for something bought; the statistics count it as spent.
  void Spend(float amount);
  // After an import replaced the saved channel: this scene saves nothing more, so the reload that
  // follows starts from the imported save.
  void Abandon() { _abandoned = true; }
  // The effects player (tag "AudioManager"), handed over by the scene that builds this object.
  SoundsManager* soundManager = nullptr;

  // Status texts and totals.
  static std::string WordNotation(double number, bool isCash);
  void Status();
  void UpdateText(Text* t, const std::string& s);
  void ChangeProgress() { changeProgress = true; }
  void IncreaseExp() { currentFollows += 1; }
  void UpdateFollowsAndLikes();
  float CountAllVideoLikes() const;

  // Progression.
  void UpdateLevel();
  void ProgressBarUpdate();
  void LevelStatus();
  void AddMoney(float amount);

  // Salary.
  float SumOfViews() const;
  float SalaryValue(float m) const;
  std::string Salary(float m) const;
  void UpdateSalary();
  void WithdrawMoney(float m);
  void ResetAllVideoUnwithdrawedViews();

  // Saving and loading. Every save is one transaction over the preferences and both files, so a
  // crash at any moment leaves a whole earlier or later save. Nothing is saved before the saved game
  // was loaded (or a new one begun): a quit during start-up must not write defaults over progress.
  void Load();
  // Saves now, on this thread, after the background write in flight (if any) has finished. False (and
  // the notice shown) when the save was refused or the disk refused it.
  bool Save();
  // The timer's save: the state is taken now, on the main thread, and written on a worker thread (in
  // real time; otherwise the frame waits for it, so a run is the same on every machine). At most one
  // write is in flight; asked again meanwhile, the next write starts when it ends, with the state of then.
  void AutoSave();
  // The same save without the timer (a published video).
  void SaveSoon();
  // True while a background write is in flight.
  bool Saving() const { return _background != nullptr; }
  // Runs on the writer's thread just before each background commit (tests hold a write in flight).
  std::function<void()> beforeBackgroundCommit;
  // The clip list goes to disk with everything else (a clip path must survive a quit).
  void SaveRecordedVideos() { Save(); }
  void LoadRecordedVideos();
  // Keeps `p` relative to the data directory when it lies inside it, so the folder can move.
  void AddNewVideoPath(const std::string& p);
  // The file of recorded clip `k` (a stored relative path resolved in the data directory); nullopt when
  // the list has no path there.
  std::optional<std::string> ClipPath(std::size_t k) const;
  std::int32_t TotalVideos() const;
  bool Loaded() const { return _loaded; }
  // Quitting waits for the write in flight, saves the final state and schedules the reminders; a
  // reload (a change of language) only saves, since the new scene's start schedules its own.
  void OnApplicationQuit() override;
  ~SaveScript() override;

  // The names of the two files beside the preference store, and of the folder of recorded clips.
  static constexpr const char* kVideoFile = "data";
  static constexpr const char* kClipsFile = "recordedVideos";
  static constexpr const char* kRecordingsFolder = "recordings";
  // Bigger files are damage, refused before they are read: room for the most videos a channel keeps
  // (each record's description at its longest) and as many clip paths.
  static constexpr std::size_t kVideoFileLimit = std::size_t{64} << 20;
  static constexpr std::size_t kClipsFileLimit = std::size_t{16} << 20;
  static constexpr std::size_t kMostClips = 100'000;
  // Whether preferences and companion files look like one save of this game: every saved field present,
  // of its type and in range, the video count that of the video file, every clip a video names listed.
  static bool PlausibleSave(const PlayerPrefs::Values& values, const PlayerPrefs::Files& files,
                            std::string& why);
  // Sets the store's limits for these files and how the layout before generations is migrated.
  static void PrepareStore(PlayerPrefs& prefs);
  // The editor's limits; longer stored texts are cut to them at loading.
  static constexpr std::size_t kNameLimit = 20;
  static constexpr std::size_t kBioLimit = 150;
  static constexpr std::size_t kHandleLimit = 30;
  static constexpr std::size_t kDescriptionLimit = 80;

  // What loading rebuilds from the loaded videos (the feed); set by the scene.
  std::function<void()> afterLoad;
  // What the game's news reaches above it, set by the scene: a level-up (its sound), a published video
  // (its panel in the feed), a lucky withdrawal (the revenue window with its amount instead of the money)
  // and quitting the game (after its save; not a reload).
  std::function<void()> onLevelUp;
  std::function<void()> onVideoCreated;
  std::function<void(float amount)> onLuckyWithdrawal;
  std::function<void()> onQuit;
  // Visits the video of every panel of the feed, set by the scene: the totals and the salary count
  // what the panels show.
  std::function<void(const std::function<void(Video&)>& visit)> forEachPanelVideo;
  // Refreshes one row of `upgrades` (its button, price label and the upgrades dot); set by the scene.
  std::function<void(Upgrade& row)> checkAfford;
  // The first-run gift.
  static constexpr float kFirstRunGift = 25;

  // Refreshes every upgrade row: its button, price label and the upgrades dot.
  void CheckAffordUpgrades();

  // Publishing.
  void CreateVideo(std::int32_t type, float likes, float comments, float shares, float views,
                   const std::string& description, float viewsUnWithdrawed);
  void clickToCreateVideo() { CreateVideo(1, 0, 0, 0, 0, "description", 0); }

  // Adds a record owned by this component and returns it (the list keeps the pointer).
  Video& AddVideo(Video video);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // False for a scene without a data directory (kept in memory only).
  bool HasFiles() const;
  // False when a file of the loaded save could not be used (saving then stays off).
  bool LoadVideos();
  bool ReadClips();
  // Fills slots of the clip list that are missing from the recordings on disk; how many were found.
  std::size_t RecoverClips();
  std::string StoredClipPath(const std::string& p) const;
  void ShowRestoreNotice();
  void SanitizeVideo(Video& v, std::size_t index);
  void ShowSaveNotice(bool show);
  // Everything a save writes, taken in one place on the main thread: the saved fields into the store,
  // then the store's entries and both files encoded. nullopt (logged, the notice shown) when memory ran
  // out while encoding.
  std::optional<PlayerPrefs::Snapshot> TakeSnapshot();
  void ReportSave(bool saved, const std::string& error);
  void StartBackgroundSave();
  // Waits for the write in flight and reports it; `next` starts the save asked for meanwhile.
  void FinishBackgroundSave(bool next);

  // A write on the worker: its snapshot, and what the commit said (read once the job is done).
  struct BackgroundSave {
    PlayerPrefs::Snapshot snapshot;
    bool saved = false;
    std::string error;
    std::unique_ptr<JobPool::Job> job;  // last: waited for before the rest goes
  };
  std::unique_ptr<BackgroundSave> _background;
  bool _saveAgain = false;

  // The last SumOfViews and what it was taken over: it holds until a tracked value is written (a video's
  // views, a panel's video) or the scene's components or their objects' switches change.
  struct ViewsSum {
    float sum = 0;
    std::uint64_t writes = 0;
    std::uint64_t structure = 0;
    bool known = false;
  };
  mutable ViewsSum _viewsSum;

  std::vector<std::unique_ptr<Video>> _owned;
  bool _loaded = false;
  bool _abandoned = false;
  bool _refusalLogged = false;
  // The money and followers last seen, so what was gained since is counted as earned.
  float _seenMoney = 0;
  float _seenFollowers = 0;
  void CountStatistics();
  void LoadStatistics();
  bool _restored = false;  // the clip list was rebuilt at loading
  // The class and library names the loaded video file used; the next save writes them back.
  videofile::VideoNames _videoNames;
};

// One saved field of SaveScript: its preference key, the member, and what loading accepts. The one
// table that loading, saving and the state dump all read.
struct SavedField {
  const char* key;
  std::variant<float SaveScript::*, std::int32_t SaveScript::*, std::string SaveScript::*> member;
  // Numbers: the value of a new game, and the lowest sane value (`above`: it must be exceeded, for the
  // thresholds that taps divide by). Anything else (NaN, infinities, below) loads as the fallback.
  float fallback = 0;
  float lowest = 0;
  bool above = false;
  // Texts: the editor's character limit.
  std::size_t limit = 0;
};
const std::vector<SavedField>& SavedFields();

// Moves an object under the pointer (screen to world, at depth 0).
void PlaceAtPointer(Scene& scene, GameObject& object);
// Plays the particle effect of the object with the tag under the pointer.
void PlayEffectAtPointer(Scene& scene, std::string_view tag);
// Plays the money burst under the pointer: the effect of the object tagged "ParticleSystem".
void PlayMoneyBurstAtPointer(Scene& scene);
// Makes a copy of `effect` under the object tagged "Particles", places it under the pointer and starts
// its particles; nullptr when the scene has no such parent.
GameObject* SpawnAtPointer(Scene& scene, const Prefab& effect);

}  // namespace plk
