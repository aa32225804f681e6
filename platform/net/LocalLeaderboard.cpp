/*
 * Keeps the boards in memory as one flat list and writes that whole list to a JSON file. Before
 * touching the list, a request passes through Load, which fills it from the file once; a report
 * then changes a copy, writes the copy and only afterwards adopts it, so a failed write leaves the
 * earlier scores standing. The work is done before a request returns, which is why the answers are
 * calls already finished. Reporting needs an earlier successful sign-in; loading a board does not,
 * but without one it names no rank for the player.
 */
#include "platform/net/LocalLeaderboard.h"

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/base/FileSystem.h"
#include "platform/base/Log.h"
#include "platform/base/Utf8.h"

namespace plk {

namespace {

using json = nlohmann::json;

std::unique_ptr<GameServicesCall> Failed(std::string error) {
  return std::make_unique<FinishedGameCall>(GameServicesResult{false, std::move(error), {}});
}

// The entries of a parsed file; nullopt with the reason when its shape is not ours.
std::optional<std::vector<json>> EntriesOf(const json& doc, std::string& problem) {
  // The order of the tests matters: on a const json, operator[] must not be asked for a key that
  // is absent, so contains() comes first here and in the entry check below.
  if (!doc.is_object() || !doc.contains("entries") || !doc["entries"].is_array()) {
    problem = "is not a leaderboard";
    return std::nullopt;
  }
  std::vector<json> out;
  std::map<std::string, std::size_t, std::less<>> perBoard;
  for (const json& e : doc["entries"]) {
    bool ok = e.is_object() && e.contains("board") && e["board"].is_string() && e.contains("player") &&
              e["player"].is_string() && e.contains("name") && e["name"].is_string() &&
              e.contains("avatar") && e["avatar"].is_number_integer() && e.contains("score") &&
              e["score"].is_number_integer();
    if (!ok) {
      problem = "holds an entry that is not {board, player, name, avatar, score}";
      return std::nullopt;
    }
    // The count rises before it is compared: a board's 1000th entry passes, and the 1001st refuses
    // the whole file rather than that one entry.
    if (++perBoard[e["board"].get_ref<const std::string&>()] > LocalLeaderboard::kMostEntries) {
      problem = "holds more than " + std::to_string(LocalLeaderboard::kMostEntries) + " entries on one board";
      return std::nullopt;
    }
    out.push_back(e);
  }
  return out;
}

// A report's texts as the file keeps them: valid UTF-8 (JSON can hold nothing else), the name cut.
LocalPlayer Stored(const LocalPlayer& player) {
  std::string name = Utf8Repaired(player.name);
  // The id is repaired but not cut, because ReportScore tells players apart by it and two long ids
  // with the same start must stay different.
  return {Utf8Repaired(player.id), std::string(Utf8Prefix(name, LocalLeaderboard::kLongestName)),
          player.avatar};
}

}  // namespace

bool LocalLeaderboard::SetAside(const std::string& problem, const std::string& next, std::string& error) {
  auto aside = files::MoveAside(_path);
  if (!aside) {
    error = "the leaderboard " + _path + " " + problem + " and cannot be moved aside";
    return false;
  }
  _log.Warning("The leaderboard " + _path + " " + problem + "; it is kept as " + *aside + " and " + next);
  return true;
}

bool LocalLeaderboard::Load(std::string& error) {
  // A set list, even an empty one, means the file has been dealt with; later changes made to it
  // from outside are not seen.
  if (_entries) return true;
  std::string text;
  std::string why;
  switch (files::ReadExisting(_path, text, why, kLongestFile)) {
    case files::ReadStatus::Missing:
      _entries.emplace();
      return true;
    case files::ReadStatus::Failed:
      // The list stays unset here, so the next request tries the read again.
      error = "cannot read the leaderboard " + _path + ": " + why;
      return false;
    case files::ReadStatus::TooLarge:
      if (!SetAside("holds more than the " + std::to_string(kLongestFile) + " bytes a board can grow to",
                    "a new one begins", error))
        return false;
      _entries.emplace();
      return true;
    case files::ReadStatus::Ok:
      break;
  }
  // Bytes that are not UTF-8 cost only themselves: the names show U+FFFD in their place.
  bool repaired = !Utf8Valid(text);
  if (repaired) text = Utf8Repaired(text);
  // With exceptions turned off, a syntax error comes back as a discarded value.
  json doc = json::parse(text, nullptr, false);
  std::string problem = "cannot be parsed";
  // EntriesOf changes the text of `problem` only when it refuses, so the wording set above stands
  // for a document that did not parse.
  auto entries = doc.is_discarded() ? std::nullopt : EntriesOf(doc, problem);
  if (!entries) {
    if (!SetAside(problem, "a new one begins", error)) return false;
    _entries.emplace();
    return true;
  }
  _entries.emplace();
  for (const json& e : *entries)
    _entries->push_back(
        {e["board"].get<std::string>(),
         {e["player"].get<std::string>(), e["name"].get<std::string>(), e["avatar"].get<int>()},
         e["score"].get<std::int64_t>()});
  // A failed rewrite is only a warning: the entries are in memory, and the next successful report
  // writes the complete list again.
  if (repaired) {
    if (!SetAside("held text that is not UTF-8", "its entries go on with that text replaced", error))
      return false;
    // Written at once, so the next start does not find the file missing and begin a new board.
    if (!Write(*_entries, why)) _log.Warning(why);
  }
  return true;
}

// Takes the list as a parameter, so that ReportScore can try a changed copy before making it the
// current one.
bool LocalLeaderboard::Write(const std::vector<Entry>& entries, std::string& error) const {
  json list = json::array();
  for (const Entry& e : entries)
    list.push_back({{"board", e.board},
                    {"player", e.player.id},
                    {"name", e.player.name},
                    {"avatar", e.player.avatar},
                    {"score", e.score}});
  // dump() throws on text that is not UTF-8, so texts have to be repaired before they enter the
  // list, as Load and ReportScore do.
  std::string text = json{{"entries", list}}.dump(1) + "\n";
  // The same limit Load gives the read, so a list too long to be read back is not written.
  if (text.size() > kLongestFile) {
    error = "the leaderboard " + _path + " would grow past " + std::to_string(kLongestFile) + " bytes";
    return false;
  }
  std::string why;
  if (!files::WriteAtomic(_path, text, why)) {
    error = "cannot write the leaderboard " + _path + ": " + why;
    return false;
  }
  return true;
}

std::unique_ptr<GameServicesCall> LocalLeaderboard::SignIn(const LocalPlayer& player) {
  std::string error;
  if (player.id.empty()) return Failed("no player to sign in");
  if (!Load(error)) return Failed(error);
  // Kept in its stored form so that LoadTop can compare its id with the ids in the list.
  _player = Stored(player);
  _signedIn = true;
  return std::make_unique<FinishedGameCall>(GameServicesResult{true, "", {}});
}

std::unique_ptr<GameServicesCall> LocalLeaderboard::ReportScore(const std::string& board,
                                                                const LocalPlayer& player,
                                                                std::int64_t score) {
  std::string error;
  if (!_signedIn) return Failed("not signed in");
  if (!Load(error)) return Failed(error);
  const std::string boardName = Utf8Repaired(board);
  const LocalPlayer stored = Stored(player);
  std::vector<Entry> next = *_entries;
  auto it = std::find_if(next.begin(), next.end(),
                         [&](const Entry& e) { return e.board == boardName && e.player.id == stored.id; });
  // A board keeps each channel's best; the name and picture follow the profile.
  if (it != next.end()) {
    *it = {boardName, stored, std::max(it->score, score)};
  } else {
    next.push_back({boardName, stored, score});
    auto onBoard = [&](const Entry& e) { return e.board == boardName; };
    if (static_cast<std::size_t>(std::count_if(next.begin(), next.end(), onBoard)) > kMostEntries) {
      auto lowest = next.end();
      // With `<=` the last of several equal lowest entries goes. On a full board whose lowest
      // score is 10, a newcomer's 10 is itself dropped and the report still succeeds, while an 11
      // pushes out a 10.
      for (auto e = next.begin(); e != next.end(); ++e)
        if (onBoard(*e) && (lowest == next.end() || e->score <= lowest->score)) lowest = e;
      next.erase(lowest);
    }
  }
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
  // Equal scores keep their order in the list, and ranks are not shared: 50, 40, 40 become ranks
  // 1, 2 and 3.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Entry& a, const Entry& b) { return a.score > b.score; });
  GameServicesResult result{true, "", {}};
  // Limits only the rows handed out. The loop still visits the whole board, so with a count of 10
  // a player in place 37 gets ten rows and rank 37; a negative count gives no rows but still the
  // rank.
  count = std::clamp(count, 0, kMostRows);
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
