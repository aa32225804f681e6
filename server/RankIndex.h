#pragma once

#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace plk::board {

// One board's rows in rank order, in memory: a player's rank, the first N and a window around a rank in
// logarithmic time, from libstdc++'s order-statistics tree. Higher scores first; an equal score ranks the
// one reached earlier first, then by id, so every row has one place.
class RankIndex {
 public:
  struct Row {
    std::string player;
    std::int64_t score = 0;
    std::int64_t reachedMs = 0;
  };

  // Puts the player's row in (replacing the one it had).
  void Set(const std::string& player, std::int64_t score, std::int64_t reachedMs);
  void Erase(const std::string& player);
  // 1 for the best; 0 when the player has no row.
  std::size_t RankOf(const std::string& player) const;
  std::optional<Row> Find(const std::string& player) const;
  // Up to `count` rows from rank `first` (1-based) on.
  std::vector<Row> Range(std::size_t first, std::size_t count) const;
  std::size_t Size() const { return _order.size(); }

 private:
  struct Key {
    std::int64_t score;
    std::int64_t reachedMs;
    std::string player;
  };
  struct Before {
    bool operator()(const Key& a, const Key& b) const {
      if (a.score != b.score) return a.score > b.score;
      if (a.reachedMs != b.reachedMs) return a.reachedMs < b.reachedMs;
      return a.player < b.player;
    }
  };
  using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, Before, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;

  Tree _order;
  std::unordered_map<std::string, Row> _rows;
};

}  // namespace plk::board
