/*
 * Keeps players and their best scores in SQLite over one connection, which a mutex shares out
 * between threads. Each public method takes the mutex, and those that write also open a
 * Transaction, which undoes their work on any return or throw before Commit. Every stored change
 * is stamped with a number from a single counter row, and PlayersSince and ScoresSince use that
 * number to return what is newer than the caller has seen. The private helpers take no lock and
 * count on their caller holding it.
 */
#include "server/SqliteStore.h"

#include <sqlite3.h>

#include <functional>

namespace plk::board {

namespace {

// Runs at every open, so each statement has to be harmless on a database that already has it; the
// counter gets its one row only while the table is empty. token_hash may be NULL and still be
// UNIQUE, because SQLite lets many NULLs share a unique column, as removed players do.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS players (
  id TEXT PRIMARY KEY,
  token_hash TEXT UNIQUE,
  name TEXT NOT NULL,
  avatar INTEGER NOT NULL,
  created_ms INTEGER NOT NULL,
  last_post_ms INTEGER NOT NULL DEFAULT 0,
  last_score INTEGER NOT NULL DEFAULT 0,
  hidden INTEGER NOT NULL DEFAULT 0,
  removed INTEGER NOT NULL DEFAULT 0,
  seq INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS players_seq ON players (seq);
CREATE TABLE IF NOT EXISTS scores (
  board TEXT NOT NULL,
  period INTEGER NOT NULL,
  player TEXT NOT NULL,
  score INTEGER NOT NULL,
  reached_ms INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  PRIMARY KEY (board, period, player));
CREATE INDEX IF NOT EXISTS scores_seq ON scores (seq);
CREATE TABLE IF NOT EXISTS counter (value INTEGER NOT NULL);
INSERT INTO counter (value) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM counter);
)";

// ReadPlayer reads these by position, so the order here and there must change together. The
// coalesce gives a removed player an empty hash in place of NULL.
constexpr const char* kPlayerColumns =
    "id, coalesce(token_hash, ''), name, avatar, created_ms, last_post_ms, last_score, hidden, removed, seq";

}  // namespace

// A prepared statement whose parameters are bound, never spliced into the text.
class SqliteStore::Statement {
 public:
  Statement(sqlite3* db, const char* sql) : _db(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) Fail("prepare");
  }
  ~Statement() { sqlite3_finalize(_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(const std::string& text) {
    // SQLite numbers parameters from 1, hence the increment first; calls to Bind fill the question
    // marks from left to right. SQLITE_TRANSIENT makes SQLite copy the text, so the string need
    // not outlive the call.
    Check(sqlite3_bind_text(_stmt, ++_next, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Statement& Bind(std::int64_t value) {
    Check(sqlite3_bind_int64(_stmt, ++_next, value));
    return *this;
  }
  // True while there is a row to read.
  bool Step() {
    int code = sqlite3_step(_stmt);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    Fail("step");
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(_stmt, column); }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
    // The byte count is asked for after the text, since fetching the text may convert the value.
    // NULL reads as an empty string.
    return text ? std::string(text, sqlite3_column_bytes(_stmt, column)) : std::string();
  }
  Player ReadPlayer() const {
    return {Text(0),     Text(1),     Text(2), static_cast<int>(Int(3)), Int(4), Int(5), Int(6),
            Int(7) != 0, Int(8) != 0, Int(9)};
  }

 private:
  void Check(int code) {
    if (code != SQLITE_OK) Fail("bind");
  }
  [[noreturn]] void Fail(const char* what) {
    throw StoreError(std::string("SQLite ") + what + ": " + sqlite3_errmsg(_db));
  }
  sqlite3* _db;
  sqlite3_stmt* _stmt = nullptr;
  int _next = 0;
};

SqliteStore::SqliteStore(const std::string& path) {
  // NOMUTEX turns off SQLite's own locking of the connection, so `_mutex` has to be held around
  // its use once the store is shared.
  if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // The message belongs to the handle, so it is copied before the close. A failed open can still
    // leave a handle that must be closed.
    std::string why = _db ? sqlite3_errmsg(_db) : "out of memory";
    sqlite3_close(_db);
    throw StoreError("cannot open " + path + ": " + why);
  }
  try {
    // Waits up to five seconds for another process's lock before failing. It is set first so that
    // the statements below wait too.
    sqlite3_busy_timeout(_db, 5000);
    // WAL lets the admin command read while the server writes; FULL syncs the log at every commit.
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    Exec("BEGIN IMMEDIATE");
    Exec(kSchema);
    Exec("COMMIT");
  } catch (...) {
    // The destructor does not run when a constructor throws, so the connection is closed here.
    sqlite3_close(_db);
    throw;
  }
}

SqliteStore::~SqliteStore() {
  sqlite3_close(_db);
}

void SqliteStore::Exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string why = message ? message : sqlite3_errmsg(_db);
    sqlite3_free(message);
    throw StoreError("SQLite: " + why);
  }
}

// Needs an open write transaction: a rollback then takes the increment back too, and since writers
// go one at a time, numbers are committed in rising order. Without that, a reader could go past a
// number that is not yet visible.
std::int64_t SqliteStore::NextSeq() {
  Statement s(_db, "UPDATE counter SET value = value + 1 RETURNING value");
  if (!s.Step()) throw StoreError("SQLite: the change counter is missing");
  return s.Int(0);
}

namespace {
// Rolls back unless committed, so a throw leaves nothing half-written.
class Transaction {
 public:
  // IMMEDIATE takes the write lock at the start, so what a method reads still holds when it
  // writes, even with another process on the file.
  Transaction(std::function<void(const char*)> exec) : _exec(std::move(exec)) { _exec("BEGIN IMMEDIATE"); }
  ~Transaction() {
    // A COMMIT that throws leaves `_done` false, so the rollback is tried then as well. Its own
    // failure is swallowed because an exception leaving a destructor would end the program.
    if (!_done) try {
        _exec("ROLLBACK");
      } catch (const StoreError&) {
      }
  }
  void Commit() {
    _exec("COMMIT");
    _done = true;
  }

 private:
  std::function<void(const char*)> _exec;
  bool _done = false;
};
}  // namespace

bool SqliteStore::Register(const Player& player) {
  std::lock_guard lock(_mutex);
  // Declared after the lock, so it is destroyed first and a rollback still runs under the mutex.
  Transaction t([this](const char* sql) { Exec(sql); });
  {
    Statement taken(_db, "SELECT 1 FROM players WHERE id = ?");
    if (taken.Bind(player.id).Step()) return false;
  }
  std::int64_t seq = NextSeq();
  Statement s(
      _db, "INSERT INTO players (id, token_hash, name, avatar, created_ms, seq) VALUES (?, ?, ?, ?, ?, ?)");
  s.Bind(player.id).Bind(player.tokenHash).Bind(player.name).Bind(std::int64_t{player.avatar});
  s.Bind(player.createdMs).Bind(seq).Step();
  t.Commit();
  return true;
}

// `where` goes into the SQL text itself, so it must be a column name fixed in the code; only `key`
// is bound.
std::optional<Player> SqliteStore::FindPlayer(const char* where, const std::string& key) {
  std::string sql = std::string("SELECT ") + kPlayerColumns + " FROM players WHERE " + where + " = ?";
  Statement s(_db, sql.c_str());
  if (!s.Bind(key).Step()) return std::nullopt;
  return s.ReadPlayer();
}

std::optional<Player> SqliteStore::FindByToken(const std::string& tokenHash) {
  std::lock_guard lock(_mutex);
  return FindPlayer("token_hash", tokenHash);
}

std::optional<Player> SqliteStore::FindById(const std::string& id) {
  std::lock_guard lock(_mutex);
  return FindPlayer("id", id);
}

PostOutcome SqliteStore::Post(const PostInput& in, const PostRules& rules) {
  std::lock_guard lock(_mutex);
  Transaction t([this](const char* sql) { Exec(sql); });
  PostOutcome out;
  std::optional<Player> player = FindPlayer("id", in.player);
  // The default verdict is already kUnknownPlayer, so `out` can go back as it is.
  if (!player) return out;
  out.verdict = Judge(*player, in, rules, out.retryAfterMs);
  out.player = *player;
  if (out.verdict != Verdict::kAccepted) return out;
  // One number covers the player's row and both score rows of this post.
  std::int64_t seq = NextSeq();
  Statement update(_db,
                   "UPDATE players SET last_post_ms = ?, last_score = ?, name = ?, avatar = ?, seq = ? "
                   "WHERE id = ?");
  update.Bind(in.nowMs).Bind(in.score).Bind(in.name).Bind(std::int64_t{in.avatar}).Bind(seq).Bind(in.player);
  update.Step();
  // The returned player is brought up to date by hand, so a column added to the UPDATE needs a
  // line here too.
  out.player.lastPostMs = in.nowMs;
  out.player.lastScore = in.score;
  out.player.name = in.name;
  out.player.avatar = in.avatar;
  out.player.seq = seq;
  // Period 0 is the all-time board. With an all-time best of 900, a post of 700 in a new week
  // raises only the weekly row.
  for (std::int64_t period : {std::int64_t{0}, in.weeklyPeriod}) {
    Statement best(
        _db,
        "INSERT INTO scores (board, period, player, score, reached_ms, seq) VALUES (?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (board, period, player) DO UPDATE SET score = excluded.score, "
        "reached_ms = excluded.reached_ms, seq = excluded.seq WHERE excluded.score > scores.score");
    best.Bind(in.board).Bind(period).Bind(in.player).Bind(in.score).Bind(in.nowMs).Bind(seq).Step();
    // When the WHERE of the upsert fails, no row counts as changed. An equal score therefore keeps
    // its earlier reached_ms and is not reported as raised.
    if (sqlite3_changes(_db) > 0)
      out.raised.push_back({in.board, period, in.player, in.score, in.nowMs, seq});
  }
  t.Commit();
  return out;
}

std::vector<Player> SqliteStore::PlayersSince(std::int64_t seq) {
  std::lock_guard lock(_mutex);
  std::string sql = std::string("SELECT ") + kPlayerColumns + " FROM players WHERE seq > ? ORDER BY seq";
  Statement s(_db, sql.c_str());
  // The last row's seq is what a caller can pass next time to go on from there.
  s.Bind(seq);
  std::vector<Player> out;
  while (s.Step()) out.push_back(s.ReadPlayer());
  return out;
}

std::vector<Score> SqliteStore::ScoresSince(std::int64_t seq, std::int64_t weeklyPeriod) {
  std::lock_guard lock(_mutex);
  Statement s(_db,
              "SELECT board, period, player, score, reached_ms, seq FROM scores "
              "WHERE seq > ? AND (period = 0 OR period = ?) ORDER BY seq");
  s.Bind(seq).Bind(weeklyPeriod);
  std::vector<Score> out;
  while (s.Step()) out.push_back({s.Text(0), s.Int(1), s.Text(2), s.Int(3), s.Int(4), s.Int(5)});
  return out;
}

bool SqliteStore::SetHidden(const std::string& id, bool hidden) {
  std::lock_guard lock(_mutex);
  Transaction t([this](const char* sql) { Exec(sql); });
  std::int64_t seq = NextSeq();
  Statement s(_db, "UPDATE players SET hidden = ?, seq = ? WHERE id = ? AND removed = 0");
  s.Bind(std::int64_t{hidden}).Bind(seq).Bind(id).Step();
  // No row matched, so the id is unknown or removed; returning here also rolls back the counter's
  // step.
  if (sqlite3_changes(_db) == 0) return false;
  t.Commit();
  return true;
}

bool SqliteStore::Remove(const std::string& id) {
  std::lock_guard lock(_mutex);
  Transaction t([this](const char* sql) { Exec(sql); });
  std::int64_t seq = NextSeq();
  // The row stays so that Register still finds the id taken. Its new seq is also what shows the
  // removal to readers, since deleted scores cannot turn up in ScoresSince.
  Statement s(
      _db,
      "UPDATE players SET removed = 1, token_hash = NULL, name = '', seq = ? WHERE id = ? AND removed = 0");
  s.Bind(seq).Bind(id).Step();
  if (sqlite3_changes(_db) == 0) return false;
  Statement scores(_db, "DELETE FROM scores WHERE player = ?");
  scores.Bind(id).Step();
  t.Commit();
  return true;
}

}  // namespace plk::board
