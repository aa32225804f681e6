/*
 * Keeps the scores of all boards in one list in memory and mirrors it to a JSON file. Requests
 * reach the list through Load, which reads the file until that has succeeded once; from then on
 * the file is written but not read again. ReportScore swaps in its new list after Write has stored
 * it, and LoadTop sorts a filtered copy. SignIn must come before ReportScore, while LoadTop works
 * without it and then leaves the player's own rank unset.
 */
#include "platform/LocalLeaderboard.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/FileSystem.h"
#include "platform/Log.h"

namespace plk {

namespace {

using json = nlohmann::json;

std::unique_ptr<GameServicesCall> Failed(std::string error) {
  return std::make_unique<FinishedGameCall>(GameServicesResult{false, std::move(error), {}});
}

// The entries of a parsed file; nullopt when its shape is not ours.
std::optional<std::vector<json>> EntriesOf(const json& doc) {
  // The order of the checks matters: reading a missing key from a const json is undefined
  // behaviour.
  if (!doc.is_object() || !doc.contains("entries") || !doc["entries"].is_array()) return std::nullopt;
  std::vector<json> out;
  for (const json& e : doc["entries"]) {
    bool ok = e.is_object() && e.contains("board") && e["board"].is_string() && e.contains("player") &&
              e["player"].is_string() && e.contains("name") && e["name"].is_string() &&
              e.contains("avatar") && e["avatar"].is_number_integer() && e.contains("score") &&
              e["score"].is_number_integer();
    // One bad row refuses the whole file, so Load sets it aside; merely skipping the row would
    // lose it at the next Write. A score of 12.5 makes such a row.
    if (!ok) return std::nullopt;
    out.push_back(e);
  }
  return out;
}

}  // namespace

bool LocalLeaderboard::Load(std::string& error) {
  // A failed read leaves _entries unset, so the next request tries the file again.
  if (_entries) return true;
  std::string text;
  std::string why;
  switch (files::ReadExisting(_path, text, why)) {
    case files::ReadStatus::Missing:
      _entries.emplace();
      return true;
    case files::ReadStatus::Failed:
      error = "cannot read the leaderboard " + _path + ": " + why;
      return false;
    case files::ReadStatus::Ok:
      break;
  }
  json doc = json::parse(text, nullptr, false);
  auto entries = doc.is_discarded() ? std::nullopt : EntriesOf(doc);
  if (!entries) {
    auto aside = files::MoveAside(_path);
    if (!aside) {
      error = "the leaderboard " + _path + " is damaged and cannot be moved aside";
      return false;
    }
    _log.Warning("The leaderboard " + _path + " was damaged; it is kept as " + *aside +
                 " and a new one begins");
    _entries.emplace();
    return true;
  }
  _entries.emplace();
  for (const json& e : *entries)
    _entries->push_back(
        {e["board"].get<std::string>(),
         {e["player"].get<std::string>(), e["name"].get<std::string>(), e["avatar"].get<int>()},
         e["score"].get<std::int64_t>()});
  return true;
}

bool LocalLeaderboard::Write(const std::vector<Entry>& entries, std::string& error) const {
  json list = json::array();
  for (const Entry& e : entries)
    list.push_back({{"board", e.board},
                    {"player", e.player.id},
                    {"name", e.player.name},
                    {"avatar", e.player.avatar},
                    {"score", e.score}});
  std::string why;
  if (!files::WriteAtomic(_path, json{{"entries", list}}.dump(1) + "\n", why)) {
    error = "cannot write the leaderboard " + _path + ": " + why;
    return false;
  }
  return true;
}

std::unique_ptr<GameServicesCall> LocalLeaderboard::SignIn(const LocalPlayer& player) {
  std::string error;
  if (player.id.empty()) return Failed("no player to sign in");
  if (!Load(error)) return Failed(error);
  // Set after Load, so a failed sign-in leaves the earlier player and flag as they were.
  _player = player;
  _signedIn = true;
  return std::make_unique<FinishedGameCall>(GameServicesResult{true, "", {}});
}

std::unique_ptr<GameServicesCall> LocalLeaderboard::ReportScore(const std::string& board,
                                                                const LocalPlayer& player,
                                                                std::int64_t score) {
  std::string error;
  if (!_signedIn) return Failed("not signed in");
  if (!Load(error)) return Failed(error);
  // The change goes into a copy, so a failed write leaves the list in memory as it was.
  std::vector<Entry> next = *_entries;
  auto it = std::find_if(next.begin(), next.end(),
                         [&](const Entry& e) { return e.board == board && e.player.id == player.id; });
  // A board keeps each channel's best; the name and picture follow the profile.
  if (it == next.end())
    next.push_back({board, player, score});
  else
    *it = {board, player, std::max(it->score, score)};
  if (!Write(next, error)) return Failed(error);
  _entries = std::move(next);
  return std::make_unique<FinishedGameCall>(GameServicesResult{true, "", {}});
}

std::unique_ptr<GameServicesCall> LocalLeaderboard::LoadTop(const std::string& board, int count) {
  std::string error;
  if (!Load(error)) return Failed(error);
  std::vector<Entry> rows;
  for (const Entry& e : *_entries)
    if (e.board == board) rows.push_back(e);
  // Equal scores keep their order in the list and still get ranks of their own: two rows of 900
  // rank 1 and 2.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Entry& a, const Entry& b) { return a.score > b.score; });
  GameServicesResult result{true, "", {}};
  count = std::clamp(count, 0, kMostRows);
  // The loop goes on past count, so a player in place 40 gets a rank even when ten rows are asked
  // for.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    int rank = static_cast<int>(i) + 1;
    if (rows[i].player.id == _player.id && _signedIn) {
      result.page.playerRank = rank;
      result.page.playerScore = rows[i].score;
    }
    if (rank <= count)
      result.page.top.push_back(
          {rank, rows[i].player.id, rows[i].player.name, rows[i].player.avatar, rows[i].score});
  }
  return std::make_unique<FinishedGameCall>(result);
}

}  // namespace plk
