/*
 * Keeps players and their best scores in PostgreSQL through libpq. A call borrows a pooled
 * connection with a Lease; the calls that write wrap it in a Session, whose transaction takes
 * effect only when Commit is reached. Rows that are inserted or updated are stamped with a number
 * from one shared sequence, and PlayersSince and ScoresSince return what lies above a given
 * number, so servers on the same database can follow each other's changes. The mutex guards just
 * the list of idle connections, and no SQL runs under it.
 */
#include "server/PostgresStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>

namespace plk::board {

namespace {

// Run at each start, so every statement must do no harm when its object already exists. token_hash
// may be NULL because UNIQUE lets many NULLs stand side by side, which Remove needs once a second
// player is removed.
constexpr const char* kSchema = R"(
SET client_min_messages = warning;
CREATE SEQUENCE IF NOT EXISTS plinkora_changes;
CREATE TABLE IF NOT EXISTS players (
  id TEXT PRIMARY KEY,
  token_hash TEXT UNIQUE,
  name TEXT NOT NULL,
  avatar INTEGER NOT NULL,
  created_ms BIGINT NOT NULL,
  last_post_ms BIGINT NOT NULL DEFAULT 0,
  last_score BIGINT NOT NULL DEFAULT 0,
  hidden INTEGER NOT NULL DEFAULT 0,
  removed INTEGER NOT NULL DEFAULT 0,
  seq BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS players_seq ON players (seq);
CREATE TABLE IF NOT EXISTS scores (
  board TEXT NOT NULL,
  period BIGINT NOT NULL,
  player TEXT NOT NULL,
  score BIGINT NOT NULL,
  reached_ms BIGINT NOT NULL,
  seq BIGINT NOT NULL,
  PRIMARY KEY (board, period, player));
CREATE INDEX IF NOT EXISTS scores_seq ON scores (seq);
)";

constexpr const char* kPlayerColumns =
    "id, coalesce(token_hash, ''), name, avatar, created_ms, last_post_ms, last_score, hidden, removed, seq";

// One result, cleared when it goes.
class Result {
 public:
  explicit Result(PGresult* r) : _r(r) {}
  ~Result() { PQclear(_r); }
  Result(Result&& other) noexcept : _r(other._r) { other._r = nullptr; }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  int Rows() const { return PQntuples(_r); }
  std::string Text(int row, int column) const { return PQgetvalue(_r, row, column); }
  std::int64_t Int(int row, int column) const {
    return std::strtoll(PQgetvalue(_r, row, column), nullptr, 10);
  }
  // Rows a command changed.
  int Changed() const { return std::atoi(PQcmdTuples(_r)); }
  // Reads by position: the order here, the order of kPlayerColumns and the order of Player's
  // fields must change together.
  Player ReadPlayer(int row) const {
    return {Text(row, 0),     Text(row, 1), Text(row, 2), static_cast<int>(Int(row, 3)),
            Int(row, 4),      Int(row, 5),  Int(row, 6),  Int(row, 7) != 0,
            Int(row, 8) != 0, Int(row, 9)};
  }

 private:
  PGresult* _r;
};

}  // namespace

// A connection borrowed from the pool for one call, checked (and reconnected when it broke) first.
class PostgresStore::Lease {
 public:
  explicit Lease(PostgresStore& store) : _store(store), _c(store.Take()) {
    // PQstatus tells what libpq last saw and does not ask the server. A connection that dropped
    // while idle is noticed by the command that fails on it, and the next borrower reconnects it
    // here.
    if (PQstatus(_c) != CONNECTION_OK) {
      PQreset(_c);
      if (PQstatus(_c) != CONNECTION_OK) {
        // A constructor that throws gets no destructor call, so the connection is given back by
        // hand, or the pool would shrink for good. The message is copied first, since another
        // thread may take the connection at once.
        std::string why = PQerrorMessage(_c);
        _store.Give(_c);
        throw StoreError("PostgreSQL is unreachable: " + why);
      }
    }
  }
  ~Lease() { _store.Give(_c); }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;

  // Runs `sql` with its parameters bound as text.
  Result Run(const char* sql, const std::vector<std::string>& params = {}) {
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    PGresult* r =
        PQexecParams(_c, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      // libpq returns a null result when it runs out of memory or cannot send, and then the reason
      // is on the connection. PQclear accepts null.
      std::string why = r ? PQresultErrorMessage(r) : PQerrorMessage(_c);
      PQclear(r);
      throw StoreError("PostgreSQL: " + why);
    }
    return Result(r);
  }

 private:
  PostgresStore& _store;
  pg_conn* _c;
};

// A transaction on a lease: rolled back unless committed, so a throw leaves nothing half-written.
class PostgresStore::Session {
 public:
  explicit Session(PostgresStore& store) : lease(store) { lease.Run("BEGIN"); }
  // Runs before the lease member is destroyed, so the connection goes back to the pool after the
  // rollback. A StoreError is swallowed because leaving a destructor with an exception ends the
  // process; if the connection is gone, the server drops the open transaction itself.
  ~Session() {
    if (!_done) try {
        lease.Run("ROLLBACK");
      } catch (const StoreError&) {
      }
  }
  void Commit() {
    lease.Run("COMMIT");
    _done = true;
  }
  // A number drawn in a transaction that rolls back is not handed out again, so seq has gaps.
  std::int64_t NextSeq() { return lease.Run("SELECT nextval('plinkora_changes')").Int(0, 0); }

  Lease lease;

 private:
  bool _done = false;
};

namespace {
std::string Num(std::int64_t v) {
  return std::to_string(v);
}
}  // namespace

PostgresStore::PostgresStore(const std::string& conninfo, int connections) : _conninfo(conninfo) {
  for (int i = 0; i < std::max(1, connections); ++i) {
    pg_conn* c = PQconnectdb(conninfo.c_str());
    if (!c) throw StoreError("PostgreSQL: out of memory");
    // Only the first connection has to work, which reports a wrong conninfo at start. A later one
    // that failed stays in the pool, and Lease tries to reset it when it is borrowed.
    if (i == 0 && PQstatus(c) != CONNECTION_OK) {
      std::string why = PQerrorMessage(c);
      PQfinish(c);
      throw StoreError("cannot connect to PostgreSQL: " + why);
    }
    _all.push_back(c);
    _idle.push_back(c);
  }
  PGresult* r = PQexec(_all.front(), kSchema);
  bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  std::string why = PQresultErrorMessage(r);
  PQclear(r);
  if (!ok) throw StoreError("PostgreSQL: cannot create the tables: " + why);
}

PostgresStore::~PostgresStore() {
  for (pg_conn* c : _all) PQfinish(c);
}

pg_conn* PostgresStore::Take() {
  std::unique_lock lock(_mutex);
  // Waits without a time limit while all connections are lent out. Code that holds a lease must
  // therefore not take a second one: with a pool of one it would wait for itself.
  _free.wait(lock, [this] { return !_idle.empty(); });
  pg_conn* c = _idle.back();
  _idle.pop_back();
  return c;
}

void PostgresStore::Give(pg_conn* connection) {
  {
    std::lock_guard lock(_mutex);
    _idle.push_back(connection);
  }
  _free.notify_one();
}

bool PostgresStore::Register(const Player& player) {
  Session s(*this);
  std::int64_t seq = s.NextSeq();
  Result r = s.lease.Run(
      "INSERT INTO players (id, token_hash, name, avatar, created_ms, seq) VALUES ($1, $2, $3, $4, $5, $6) "
      "ON CONFLICT (id) DO NOTHING",
      {player.id, player.tokenHash, player.name, Num(player.avatar), Num(player.createdMs), Num(seq)});
  // Zero rows means the id is taken, also by a removed player, whose row stays. The conflict
  // clause covers the id alone; a token hash already in use raises an error and comes out as
  // StoreError.
  if (r.Changed() == 0) return false;
  s.Commit();
  return true;
}

std::optional<Player> PostgresStore::FindByToken(const std::string& tokenHash) {
  Lease lease(*this);
  Result r = lease.Run(
      (std::string("SELECT ") + kPlayerColumns + " FROM players WHERE token_hash = $1").c_str(), {tokenHash});
  if (r.Rows() == 0) return std::nullopt;
  return r.ReadPlayer(0);
}

// Unlike a search by token, this also finds removed players, so the caller has to look at the
// flag.
std::optional<Player> PostgresStore::FindById(const std::string& id) {
  Lease lease(*this);
  Result r =
      lease.Run((std::string("SELECT ") + kPlayerColumns + " FROM players WHERE id = $1").c_str(), {id});
  if (r.Rows() == 0) return std::nullopt;
  return r.ReadPlayer(0);
}

PostOutcome PostgresStore::Post(const PostInput& in, const PostRules& rules) {
  Session s(*this);
  PostOutcome out;
  // The row stays locked to the end, so two servers cannot both take a post the interval forbids.
  Result row = s.lease.Run(
      (std::string("SELECT ") + kPlayerColumns + " FROM players WHERE id = $1 FOR UPDATE").c_str(),
      {in.player});
  if (row.Rows() == 0) return out;
  out.player = row.ReadPlayer(0);
  out.verdict = Judge(out.player, in, rules, out.retryAfterMs);
  // Leaving early rolls back and so frees the row lock; nothing has been written yet.
  if (out.verdict != Verdict::kAccepted) return out;
  std::int64_t seq = s.NextSeq();
  s.lease.Run(
      "UPDATE players SET last_post_ms = $1, last_score = $2, name = $3, avatar = $4, seq = $5 WHERE id = $6",
      {Num(in.nowMs), Num(in.score), in.name, Num(in.avatar), Num(seq), in.player});
  // The row was read before the update, so the copy handed back is brought in line with it by
  // hand.
  out.player.lastPostMs = in.nowMs;
  out.player.lastScore = in.score;
  out.player.name = in.name;
  out.player.avatar = in.avatar;
  out.player.seq = seq;
  // Period 0 is the all-time board. With bests of 900 all-time and 300 this week, a score of 500
  // changes just the weekly row, and raised gets that one entry. An equal score changes nothing,
  // so the earlier reached_ms stands.
  for (std::int64_t period : {std::int64_t{0}, in.weeklyPeriod}) {
    Result best = s.lease.Run(
        "INSERT INTO scores (board, period, player, score, reached_ms, seq) VALUES ($1, $2, $3, $4, $5, $6) "
        "ON CONFLICT (board, period, player) DO UPDATE SET score = excluded.score, "
        "reached_ms = excluded.reached_ms, seq = excluded.seq WHERE excluded.score > scores.score",
        {in.board, Num(period), in.player, Num(in.score), Num(in.nowMs), Num(seq)});
    if (best.Changed() > 0) out.raised.push_back({in.board, period, in.player, in.score, in.nowMs, seq});
  }
  s.Commit();
  return out;
}

// Hidden and removed players are included, since that is how another server learns of the change.
std::vector<Player> PostgresStore::PlayersSince(std::int64_t seq) {
  Lease lease(*this);
  Result r = lease.Run(
      (std::string("SELECT ") + kPlayerColumns + " FROM players WHERE seq > $1 ORDER BY seq").c_str(),
      {Num(seq)});
  std::vector<Player> out;
  for (int i = 0; i < r.Rows(); ++i) out.push_back(r.ReadPlayer(i));
  return out;
}

// Weeks other than the given one are left out. Scores deleted by Remove cannot show up here; the
// removed player's new seq in PlayersSince carries that news.
std::vector<Score> PostgresStore::ScoresSince(std::int64_t seq, std::int64_t weeklyPeriod) {
  Lease lease(*this);
  Result r = lease.Run(
      "SELECT board, period, player, score, reached_ms, seq FROM scores "
      "WHERE seq > $1 AND (period = 0 OR period = $2) ORDER BY seq",
      {Num(seq), Num(weeklyPeriod)});
  std::vector<Score> out;
  out.reserve(r.Rows());
  for (int i = 0; i < r.Rows(); ++i)
    out.push_back({r.Text(i, 0), r.Int(i, 1), r.Text(i, 2), r.Int(i, 3), r.Int(i, 4), r.Int(i, 5)});
  return out;
}

bool PostgresStore::SetHidden(const std::string& id, bool hidden) {
  Session s(*this);
  std::int64_t seq = s.NextSeq();
  Result r = s.lease.Run("UPDATE players SET hidden = $1, seq = $2 WHERE id = $3 AND removed = 0",
                         {Num(hidden), Num(seq), id});
  if (r.Changed() == 0) return false;
  s.Commit();
  return true;
}

bool PostgresStore::Remove(const std::string& id) {
  Session s(*this);
  std::int64_t seq = s.NextSeq();
  // The row stays as a marker with a new seq, which keeps the id taken and lets other servers see
  // the removal. With the hash set to NULL, the old token no longer finds anyone. The scores go in
  // the same transaction, so neither change is seen without the other.
  Result r = s.lease.Run(
      "UPDATE players SET removed = 1, token_hash = NULL, name = '', seq = $1 WHERE id = $2 AND removed = 0",
      {Num(seq), id});
  if (r.Changed() == 0) return false;
  s.lease.Run("DELETE FROM scores WHERE player = $1", {id});
  s.Commit();
  return true;
}

}  // namespace plk::board
