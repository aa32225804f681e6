#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/RankIndex.h"
#include "server/Store.h"

namespace plk::board {

// A request as the HTTP layer hands it over.
struct Request {
  std::string method;
  std::string path;
  std::multimap<std::string, std::string> query;
  std::string body;
  // The Authorization header, as sent.
  std::string authorization;
  // The client's address (or the one the proxy names).
  std::string address;
  std::int64_t nowMs = 0;
};

struct Reply {
  int status = 200;
  std::string body;
  // With 429 and 503: when to ask again.
  std::int64_t retryAfterSeconds = 0;
};

// The leaderboard service: registers channels and hands out their tokens, takes their scores, and lists
// the boards. The store is the truth; the boards are also kept in memory, ranked, so a read never waits
// for the database. A server that shares its database with others picks up their changes at every sync.
class BoardService {
 public:
  struct Options {
    std::vector<std::string> boards{"followers"};
    PostRules rules;
    // When the weekly boards begin, after Monday 00:00 UTC.
    std::int64_t weekOffsetSeconds = 0;
    // Reads (and registrations) one address may make a second, and in one burst; 0: no limit.
    double readsPerSecond = 20;
    double readBurst = 40;
    std::size_t nameLimit = 20;
    std::int64_t syncIntervalMs = 1000;
  };
  using LogSink = std::function<void(const std::string&)>;

  BoardService(Store& store, Options options, LogSink log);

  // Reads every board from the store; throws StoreError when it cannot.
  void Load(std::int64_t nowMs);
  // Answers one request; safe from many threads at once.
  Reply Handle(const Request& request);
  // Takes the changes other servers made to the database (also done by Handle, at most once an
  // interval); false when the database could not be read.
  bool Sync(std::int64_t nowMs);

 private:
  struct Known {
    std::string name;
    int avatar = 0;
    bool hidden = false;
    std::int64_t lastPostMs = 0;
    std::string tokenHash;
    std::int64_t seq = 0;
  };
  struct Board {
    std::unordered_map<std::string, Score> rows;
    RankIndex visible;
  };
  struct Bucket {
    double tokens = 0;
    std::int64_t atMs = 0;
  };

  Reply Info(const Request& request);
  Reply RegisterPlayer(const Request& request);
  Reply Session(const Request& request);
  Reply PostScore(const Request& request);
  Reply ReadBoard(const Request& request, const std::string& board);
  // The player a bearer token names, or "" (also for a missing or malformed header).
  std::string Authorized(const Request& request);
  // False (with the seconds to wait) when the address has used its reads up.
  bool AllowRead(const std::string& address, std::int64_t nowMs, std::int64_t& waitSeconds);
  void Roll(std::int64_t nowMs);
  bool KnownBoard(const std::string& board) const;
  // Under the exclusive lock.
  void ApplyPlayer(const Player& player);
  void ApplyScore(const Score& score);
  std::string PlaceJson(const std::string& board, std::int64_t period, const std::string& player);

  Store& _store;
  Options _options;
  LogSink _log;

  std::shared_mutex _mutex;
  std::unordered_map<std::string, Known> _players;
  std::unordered_map<std::string, std::string> _byToken;
  std::map<std::pair<std::string, std::int64_t>, Board> _boards;
  std::int64_t _week = 0;
  std::int64_t _seq = 0;

  std::mutex _syncMutex;
  std::atomic<std::int64_t> _syncedMs = 0;

  std::mutex _bucketsMutex;
  std::unordered_map<std::string, Bucket> _buckets;
};

}  // namespace plk::board
