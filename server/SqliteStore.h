#pragma once

#include <mutex>
#include <string>

#include "server/Store.h"

struct sqlite3;

namespace plk::board {

// The board in one SQLite file: WAL with a full sync at every commit, so an acknowledged post survives a
// kill of the server or a power cut. One connection, one statement at a time: the reads are served from
// memory, so only the writes come here.
class SqliteStore : public Store {
 public:
  // Opens (creating when missing) the database; throws StoreError when it cannot.
  explicit SqliteStore(const std::string& path);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  bool Register(const Player& player) override;
  std::optional<Player> FindByToken(const std::string& tokenHash) override;
  std::optional<Player> FindById(const std::string& id) override;
  PostOutcome Post(const PostInput& in, const PostRules& rules) override;
  std::vector<Player> PlayersSince(std::int64_t seq) override;
  std::vector<Score> ScoresSince(std::int64_t seq, std::int64_t weeklyPeriod) override;
  bool SetHidden(const std::string& id, bool hidden) override;
  bool Remove(const std::string& id) override;

 private:
  class Statement;
  void Exec(const char* sql);
  std::int64_t NextSeq();
  std::optional<Player> FindPlayer(const char* where, const std::string& key);

  sqlite3* _db = nullptr;
  std::mutex _mutex;
};

}  // namespace plk::board
