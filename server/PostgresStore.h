#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/Store.h"

struct pg_conn;

namespace plk::board {

// The board in PostgreSQL, which several servers can share. A small pool of connections; one that broke
// (the database restarted) is reconnected on its next use, and until that works every call throws
// StoreError, which the server answers with 503.
class PostgresStore : public Store {
 public:
  // `conninfo` as libpq takes it ("host=... dbname=..." or a postgresql:// address). Connects once and
  // creates the tables when missing; throws StoreError when it cannot.
  PostgresStore(const std::string& conninfo, int connections);
  ~PostgresStore() override;
  PostgresStore(const PostgresStore&) = delete;
  PostgresStore& operator=(const PostgresStore&) = delete;

  bool Register(const Player& player) override;
  std::optional<Player> FindByToken(const std::string& tokenHash) override;
  std::optional<Player> FindById(const std::string& id) override;
  PostOutcome Post(const PostInput& in, const PostRules& rules) override;
  std::vector<Player> PlayersSince(std::int64_t seq) override;
  std::vector<Score> ScoresSince(std::int64_t seq, std::int64_t weeklyPeriod) override;
  bool SetHidden(const std::string& id, bool hidden) override;
  bool Remove(const std::string& id) override;

 private:
  class Lease;
  class Session;
  pg_conn* Take();
  void Give(pg_conn* connection);

  std::string _conninfo;
  std::mutex _mutex;
  std::condition_variable _free;
  std::vector<pg_conn*> _idle;
  std::vector<pg_conn*> _all;
};

}  // namespace plk::board
