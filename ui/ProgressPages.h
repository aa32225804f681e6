#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ChannelExport.h"
#include "platform/core/Component.h"

namespace plk {

class Achievements;
class Animator;
class Image;
class SaveScript;
class Text;

// The statistics page, the achievements page and carrying the channel: exporting it to a file (and its
// code to the clipboard), and importing one after a summary the player confirms.
class ProgressPages : public Component {
 public:
  SaveScript* GameManager = nullptr;
  Achievements* achievements = nullptr;
  Animator* statsWindow = nullptr;
  Animator* achievementsWindow = nullptr;
  Animator* importWindow = nullptr;
  // The statistics page: one value label per row of StatRows().
  std::vector<Text*> statValues;
  // The achievements page: one tile per goal.
  struct Tile {
    GameObject* object = nullptr;
    Image* badge = nullptr;
    Image* icon = nullptr;
    GameObject* lock = nullptr;
    Text* title = nullptr;
    Image* bar = nullptr;
    GameObject* barBack = nullptr;
  };
  std::vector<Tile> tiles;
  Text* achievementsCount = nullptr;
  Text* importSummary = nullptr;
  // A text of the content in the current language, by key; set by the scene.
  std::function<std::string(std::string_view key)> say;
  // Where exports go and are looked for; empty: the desktop's download folder.
  std::string exportFolder;

  // The rows of the statistics page: the key of their caption, and their value as shown.
  struct StatRow {
    const char* key;
    std::function<std::string(const SaveScript&)> value;
  };
  static const std::vector<StatRow>& StatRows();

  void OpenStats();
  void OpenAchievements();
  void CloseStats();
  void CloseAchievements();
  void RefreshStats();
  void RefreshAchievements();
  // Tapped tile: its line and, while locked, how far it is.
  void Explain(std::size_t goal);

  void Export();
  // Looks for a code on the clipboard, else the newest export in the folder, checks it and shows its
  // summary; a refusal is one line on the notice.
  void Import();
  void ConfirmImport();
  void CancelImport();
  bool ImportPending() const { return _pending.has_value(); }

  void Update() override;

 private:
  std::optional<ChannelExport::Checked> _pending;
  std::string Folder() const;
  std::int64_t Now() const;
};

}  // namespace plk
