/*
 * Answers leaderboard requests from tables in memory and keeps them in step with a database that
 * other servers may share. Load fills the tables first; after that Handle rolls the week, syncs
 * when due and passes the request to its endpoint. Changes go to the store first, and the rows it
 * returns reach memory through ApplyPlayer and ApplyScore, as synced rows do. Those two use each
 * row's seq to drop stale data. One shared mutex guards the tables: readers share it, changes take
 * it alone, and it is not held during database calls.
 */
#include "server/BoardService.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "server/Protocol.h"

namespace plk::board {

namespace {

using json = nlohmann::json;

// A server that shares the database re-reads this many changes before the last it saw: a transaction of
// another server can commit after a later one, and its rows would otherwise be skipped.
constexpr std::int64_t kSyncOverlap = 1024;
// The address table forgets idle addresses when it grows past this.
constexpr std::size_t kMostAddresses = 100'000;

// The wait is left at 0; callers that refuse for a time set retryAfterSeconds afterwards.
Reply Error(int status, const std::string& message) {
  return {status, json{{"error", message}}.dump(), 0};
}

Reply Json(int status, const json& body) {
  return {status, body.dump(), 0};
}

// Rounds up, so a client that waits as told is not early: 1000 ms gives 1 s, 1001 ms gives 2 s,
// and 0 still gives 1 s.
std::int64_t SecondsFor(std::int64_t ms) {
  return std::max<std::int64_t>(1, (ms + 999) / 1000);
}

}  // namespace

BoardService::BoardService(Store& store, Options options, LogSink log)
    : _store(store), _options(std::move(options)), _log(std::move(log)) {}

bool BoardService::KnownBoard(const std::string& board) const {
  return std::find(_options.boards.begin(), _options.boards.end(), board) != _options.boards.end();
}

// The week is set before the scores are applied, because ApplyScore drops weekly rows of any week
// but _week. Players go in before scores for a like reason: a score without a known player is
// dropped.
void BoardService::Load(std::int64_t nowMs) {
  std::vector<Player> players = _store.PlayersSince(0);
  std::int64_t week = WeekStart(nowMs, _options.weekOffsetSeconds);
  std::vector<Score> scores = _store.ScoresSince(0, week);
  std::unique_lock lock(_mutex);
  _week = week;
  for (const Player& p : players) ApplyPlayer(p);
  for (const Score& s : scores) ApplyScore(s);
  _syncedMs = nowMs;
}

// Returns false when the store fails. The sync time then stays as it was, so a later request tries
// again, and the boards go on serving what they hold.
bool BoardService::Sync(std::int64_t nowMs) {
  std::int64_t since = 0;
  std::int64_t week = 0;
  {
    std::shared_lock lock(_mutex);
    // With _seq at 5000 the reading starts from 3976; below 1024 it starts from 0. Rows read a
    // second time do no harm, since the Apply methods compare seq.
    since = std::max<std::int64_t>(0, _seq - kSyncOverlap);
    week = _week;
  }
  try {
    std::vector<Player> players = _store.PlayersSince(since);
    std::vector<Score> scores = _store.ScoresSince(since, week);
    // Locked only after both reads are done, so a slow database does not hold up the readers. If
    // the week rolled meanwhile, ApplyScore drops the rows of the old one.
    std::unique_lock lock(_mutex);
    for (const Player& p : players) ApplyPlayer(p);
    for (const Score& s : scores) ApplyScore(s);
  } catch (const StoreError& e) {
    _log("Cannot read the changes of other servers: " + std::string(e.what()));
    return false;
  }
  _syncedMs = nowMs;
  return true;
}

// Brings one player row into memory; the caller holds _mutex exclusively. _seq moves forward even
// for a row that is then ignored, as it marks how far the changes have been seen.
void BoardService::ApplyPlayer(const Player& p) {
  _seq = std::max(_seq, p.seq);
  auto it = _players.find(p.id);
  if (it != _players.end() && it->second.seq > p.seq) return;
  if (p.removed) {
    if (it != _players.end()) {
      _byToken.erase(it->second.tokenHash);
      _players.erase(it);
    }
    // The player must leave every board along with _players, because ReadBoard looks up each
    // listed player there and would throw on a missing one.
    for (auto& [key, board] : _boards) {
      board.rows.erase(p.id);
      board.visible.Erase(p.id);
    }
    return;
  }
  bool wasHidden = it != _players.end() && it->second.hidden;
  bool existed = it != _players.end();
  Known& known = _players[p.id];
  // Runs before the assignment below overwrites the old hash, which is needed to find the entry to
  // erase. Otherwise a replaced token would still lead to the player.
  if (known.tokenHash != p.tokenHash) {
    _byToken.erase(known.tokenHash);
    if (!p.tokenHash.empty()) _byToken[p.tokenHash] = p.id;
  }
  known = {p.name, p.avatar, p.hidden, p.lastPostMs, p.tokenHash, p.seq};
  // A board's rows keep the scores of hidden players too, while visible holds just the ranked
  // ones. Showing a player again therefore restores the place from rows, without the database.
  if (existed && wasHidden != p.hidden) {
    for (auto& [key, board] : _boards) {
      auto row = board.rows.find(p.id);
      if (row == board.rows.end()) continue;
      if (p.hidden)
        board.visible.Erase(p.id);
      else
        board.visible.Set(p.id, row->second.score, row->second.reachedMs);
    }
  }
}

// Needs _mutex held exclusively and the player applied beforehand. Period 0 is the all-time board;
// other periods are week starts, and only the current one is kept.
void BoardService::ApplyScore(const Score& s) {
  _seq = std::max(_seq, s.seq);
  if ((s.period != 0 && s.period != _week) || !KnownBoard(s.board)) return;
  auto player = _players.find(s.player);
  if (player == _players.end()) return;
  Board& board = _boards[{s.board, s.period}];
  auto row = board.rows.find(s.player);
  // The seq decides, not the score: a newer row replaces the old one even if its score is lower,
  // and a row read again with the same seq is skipped.
  if (row != board.rows.end() && row->second.seq >= s.seq) return;
  board.rows[s.player] = s;
  if (!player->second.hidden) board.visible.Set(s.player, s.score, s.reachedMs);
}

// Nearly all calls end under the shared lock. The week is compared again under the exclusive lock,
// since another request may have rolled it between the two; clearing twice would lose scores
// already posted to the new week.
void BoardService::Roll(std::int64_t nowMs) {
  std::int64_t week = WeekStart(nowMs, _options.weekOffsetSeconds);
  {
    std::shared_lock lock(_mutex);
    if (week == _week) return;
  }
  std::unique_lock lock(_mutex);
  if (week == _week) return;
  // A new week begins empty; the old one stays in the database.
  for (auto it = _boards.begin(); it != _boards.end();)
    it = it->first.second != 0 ? _boards.erase(it) : std::next(it);
  _week = week;
}

// A store failure in any endpoint ends here as a 503 with a one-second retry. Sync catches its
// own, so a failed sync does not fail the request.
Reply BoardService::Handle(const Request& request) {
  try {
    Roll(request.nowMs);
    if (_options.syncIntervalMs > 0 && request.nowMs - _syncedMs >= _options.syncIntervalMs) {
      // One request does the sync; the others do not wait for it and answer from memory. The time
      // is checked again because another request may have finished a sync just before this one got
      // the lock.
      std::unique_lock once(_syncMutex, std::try_to_lock);
      if (once.owns_lock() && request.nowMs - _syncedMs >= _options.syncIntervalMs) Sync(request.nowMs);
    }
    const std::string& path = request.path;
    if (path == "/top" || path == "/scores" || path.starts_with("/v1/"))
      return Json(410, {{"error", "this leaderboard speaks protocol 2 (paths under /v2/); update the game"},
                        {"protocol", kProtocol}});
    bool get = request.method == "GET";
    bool post = request.method == "POST";
    if (path == "/v2" || path == "/v2/") return get ? Info(request) : Error(405, "use GET");
    if (path == "/v2/players") return post ? RegisterPlayer(request) : Error(405, "use POST");
    if (path == "/v2/session") return get ? Session(request) : Error(405, "use GET");
    if (path == "/v2/scores") return post ? PostScore(request) : Error(405, "use POST");
    constexpr std::string_view kBoards = "/v2/boards/";
    if (path.starts_with(kBoards))
      return get ? ReadBoard(request, path.substr(kBoards.size())) : Error(405, "use GET");
    // Reached by paths such as /v3/players; the older ones were answered with 410 above.
    if (path.starts_with("/v") && !path.starts_with("/v2/"))
      return Json(404, {{"error", "unknown protocol version; this leaderboard speaks protocol 2"},
                        {"protocol", kProtocol}});
    return Error(404, "no such resource");
  } catch (const StoreError& e) {
    _log("The database failed: " + std::string(e.what()));
    Reply reply = Error(503, "the leaderboard's database is unavailable");
    reply.retryAfterSeconds = 1;
    return reply;
  }
}

Reply BoardService::Info(const Request& request) {
  std::int64_t wait = 0;
  if (!AllowRead(request.address, request.nowMs, wait)) {
    Reply r = Error(429, "too many requests");
    r.retryAfterSeconds = wait;
    return r;
  }
  std::shared_lock lock(_mutex);
  return Json(200, {{"protocol", kProtocol},
                    {"boards", _options.boards},
                    {"nameLimit", _options.nameLimit},
                    {"postIntervalSeconds", _options.rules.postIntervalMs / 1000},
                    {"weekStarted", _week},
                    {"weekEnds", _week + 7 * 86400}});
}

// A token bucket for each address: it starts with readBurst tokens, gains readsPerSecond and pays
// one per request. waitSeconds is written only on refusal, and a rate of 0 or less turns the limit
// off.
bool BoardService::AllowRead(const std::string& address, std::int64_t nowMs, std::int64_t& waitSeconds) {
  if (_options.readsPerSecond <= 0) return true;
  std::lock_guard lock(_bucketsMutex);
  // Only addresses idle long enough to refill from empty are dropped, so forgetting them changes
  // nothing: at 5 a second and a burst of 20, that takes 4 seconds.
  if (_buckets.size() > kMostAddresses) {
    for (auto it = _buckets.begin(); it != _buckets.end();)
      it = static_cast<double>(nowMs - it->second.atMs) / 1000.0 * _options.readsPerSecond >=
                   _options.readBurst
               ? _buckets.erase(it)
               : std::next(it);
  }
  auto [it, added] = _buckets.try_emplace(address, Bucket{_options.readBurst, nowMs});
  Bucket& b = it->second;
  if (!added) {
    // A request stamped earlier than the last one counts as no time passed, so it cannot take
    // tokens away.
    double refill =
        static_cast<double>(std::max<std::int64_t>(0, nowMs - b.atMs)) / 1000.0 * _options.readsPerSecond;
    b.tokens = std::min(_options.readBurst, b.tokens + refill);
    b.atMs = nowMs;
  }
  if (b.tokens >= 1) {
    b.tokens -= 1;
    return true;
  }
  // The time until one whole token is there: with 0.25 tokens and 0.5 a second, 0.75 / 0.5 = 1.5,
  // so 2 seconds.
  waitSeconds = static_cast<std::int64_t>(std::ceil((1 - b.tokens) / _options.readsPerSecond));
  waitSeconds = std::max<std::int64_t>(1, waitSeconds);
  return false;
}

// Gives the player's id, or an empty string when the token is missing, unknown or belongs to a
// removed player. The shared lock ends with its block, because taking the exclusive one while
// holding it would deadlock.
std::string BoardService::Authorized(const Request& request) {
  std::optional<std::string> token = BearerToken(request.authorization);
  if (!token) return "";
  std::string hash = HashToken(*token);
  {
    std::shared_lock lock(_mutex);
    if (auto it = _byToken.find(hash); it != _byToken.end()) return it->second;
  }
  // Registered through another server since the last sync.
  std::optional<Player> player = _store.FindByToken(hash);
  if (!player || player->removed) return "";
  std::unique_lock lock(_mutex);
  ApplyPlayer(*player);
  return player->id;
}

// Registration draws on the same allowance per address as reading. The plain token appears only in
// this reply; the store and the tables get its hash.
Reply BoardService::RegisterPlayer(const Request& request) {
  std::int64_t wait = 0;
  if (!AllowRead(request.address, request.nowMs, wait)) {
    Reply r = Error(429, "too many requests");
    r.retryAfterSeconds = wait;
    return r;
  }
  RegisterBody body;
  std::string error;
  if (!ParseRegister(request.body, _options.nameLimit, body, error)) return Error(400, error);
  std::string token = NewToken();
  Player player;
  player.id = body.player;
  player.tokenHash = HashToken(token);
  player.name = body.name;
  player.avatar = body.avatar;
  player.createdMs = request.nowMs;
  if (!_store.Register(player)) return Error(409, "this id is taken; choose another");
  // Read back because ApplyPlayer orders rows by seq, and the local player has none set.
  if (std::optional<Player> stored = _store.FindById(player.id)) {
    std::unique_lock lock(_mutex);
    ApplyPlayer(*stored);
  }
  return Json(201, {{"player", player.id}, {"token", token}});
}

Reply BoardService::Session(const Request& request) {
  std::string id = Authorized(request);
  if (id.empty()) return Error(401, "no such token");
  std::shared_lock lock(_mutex);
  auto it = _players.find(id);
  // The player can be removed after Authorized lets go of the lock, so the id is looked up again.
  if (it == _players.end()) return Error(401, "no such token");
  return Json(200, {{"player", id}, {"name", it->second.name}, {"avatar", it->second.avatar}});
}

// The caller holds _mutex. A hidden player, or one without a score, gets rank 0 and score 0, as
// only visible is searched.
std::string BoardService::PlaceJson(const std::string& board, std::int64_t period,
                                    const std::string& player) {
  auto it = _boards.find({board, period});
  json place{{"rank", 0}, {"score", 0}};
  if (it != _boards.end()) {
    if (auto row = it->second.visible.Find(player)) {
      place["rank"] = it->second.visible.RankOf(player);
      place["score"] = row->score;
    }
  }
  return place.dump();
}

Reply BoardService::PostScore(const Request& request) {
  std::string id = Authorized(request);
  if (id.empty()) return Error(401, "a score needs the player's token (Authorization: Bearer)");
  ScoreBody body;
  std::string error;
  if (!ParseScore(request.body, _options.nameLimit, body, error)) return Error(400, error);
  if (!KnownBoard(body.board)) return Error(404, "no such board");
  PostInput in;
  in.player = id;
  in.board = body.board;
  in.score = body.score;
  in.nowMs = request.nowMs;
  {
    std::shared_lock lock(_mutex);
    in.weeklyPeriod = _week;
    auto it = _players.find(id);
    if (it == _players.end()) return Error(401, "no such player");
    const Known& known = it->second;
    // A name or avatar missing from the body keeps its known value.
    in.name = body.name.value_or(known.name);
    in.avatar = body.avatar.value_or(known.avatar);
    // Most early posts stop here, without a trip to the database.
    if (known.lastPostMs > 0 && in.nowMs - known.lastPostMs < _options.rules.postIntervalMs) {
      Reply r = Error(429, "one score every " + std::to_string(_options.rules.postIntervalMs / 1000) + " s");
      // With a 10 s interval and 3.5 s since the last post, 6500 ms remain and the reply says 7.
      r.retryAfterSeconds = SecondsFor(_options.rules.postIntervalMs - (in.nowMs - known.lastPostMs));
      return r;
    }
  }
  // The store decides again on the interval, since this server's copy of the last post may be
  // behind.
  PostOutcome out = _store.Post(in, _options.rules);
  switch (out.verdict) {
    case Verdict::kUnknownPlayer:
      return Error(401, "no such player");
    case Verdict::kTooSoon: {
      Reply r = Error(429, "one score every " + std::to_string(_options.rules.postIntervalMs / 1000) + " s");
      r.retryAfterSeconds = SecondsFor(out.retryAfterMs);
      return r;
    }
    case Verdict::kOutOfRange:
      return Error(422, "the score is out of range");
    case Verdict::kTooFast:
      _log("Refused a score of " + std::to_string(in.score) + " from " + id + ": up from " +
           std::to_string(out.player.lastScore) + " in " + std::to_string(in.nowMs - out.player.lastPostMs) +
           " ms, faster than " + std::to_string(_options.rules.growthPerSecond) + " a second");
      return Error(422, "the score grew faster than the game allows");
    case Verdict::kAccepted:
      break;
  }
  std::unique_lock lock(_mutex);
  // Also brings in the new last post time, which the early check above compares with on the next
  // post.
  ApplyPlayer(out.player);
  for (const Score& s : out.raised) ApplyScore(s);
  std::string alltime = PlaceJson(in.board, 0, id);
  std::string weekly = PlaceJson(in.board, _week, id);
  return {200, R"({"ok":true,"alltime":)" + alltime + R"(,"weekly":)" + weekly + "}", 0};
}

Reply BoardService::ReadBoard(const Request& request, const std::string& board) {
  std::int64_t wait = 0;
  if (!AllowRead(request.address, request.nowMs, wait)) {
    Reply r = Error(429, "too many requests");
    r.retryAfterSeconds = wait;
    return r;
  }
  if (!KnownBoard(board)) return Error(404, "no such board");
  BoardQuery query;
  std::string error;
  if (!ParseBoardQuery(request.query, query, error)) return Error(400, error);
  std::shared_lock lock(_mutex);
  std::int64_t period = query.weekly ? _week : 0;
  static const RankIndex kEmpty;
  // Uses find, as the bracket operator could insert a board, which a shared lock does not allow. A
  // board without scores reads as the empty index, so the reply keeps its shape.
  auto it = _boards.find({board, period});
  const RankIndex& index = it != _boards.end() ? it->second.visible : kEmpty;
  auto rows = [&](std::size_t first, std::size_t count) {
    json list = json::array();
    std::size_t rank = first;
    for (const RankIndex::Row& row : index.Range(first, count)) {
      const Known& known = _players.at(row.player);
      list.push_back({{"rank", rank++},
                      {"player", row.player},
                      {"name", known.name},
                      {"avatar", known.avatar},
                      {"score", row.score}});
    }
    return list;
  };
  json reply{{"board", board},          {"period", query.weekly ? "weekly" : "alltime"},
             {"players", index.Size()}, {"top", rows(1, query.top)},
             {"around", json::array()}, {"player", {{"rank", 0}, {"score", 0}}}};
  if (query.weekly) reply["weekEnds"] = _week + 7 * 86400;
  if (!query.player.empty()) {
    std::size_t rank = index.RankOf(query.player);
    if (rank > 0) {
      reply["player"] = {{"rank", rank}, {"score", index.Find(query.player)->score}};
      // Rank 5 with around 2 starts at 3 and asks for 5 rows, 3 to 7. Rank 2 with around 3 starts
      // at 1 and asks for 5 rows, 1 to 5; the test keeps the unsigned subtraction from wrapping.
      std::size_t first = rank > static_cast<std::size_t>(query.around) ? rank - query.around : 1;
      reply["around"] = rows(first, rank - first + 1 + query.around);
    }
  }
  return Json(200, reply);
}

}  // namespace plk::board
