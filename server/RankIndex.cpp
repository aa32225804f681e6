/*
 * Keeps the same rows in two structures: a tree of keys that answers ranks and windows, and a hash
 * map from player to row that supplies the exact key for finding or removing a tree entry. Each
 * change has to touch both, or a later erase would miss its key.
 */
#include "server/RankIndex.h"

namespace plk::board {

void RankIndex::Set(const std::string& player, std::int64_t score, std::int64_t reachedMs) {
  // The score is part of the key, so inserting without this would list the player twice.
  Erase(player);
  _order.insert({score, reachedMs, player});
  _rows[player] = {player, score, reachedMs};
}

void RankIndex::Erase(const std::string& player) {
  auto it = _rows.find(player);
  if (it == _rows.end()) return;
  _order.erase({it->second.score, it->second.reachedMs, player});
  _rows.erase(it);
}

std::size_t RankIndex::RankOf(const std::string& player) const {
  auto it = _rows.find(player);
  if (it == _rows.end()) return 0;
  // order_of_key counts the keys ahead of this one: none for the best row, so 0 + 1 = 1.
  return _order.order_of_key({it->second.score, it->second.reachedMs, player}) + 1;
}

std::optional<RankIndex::Row> RankIndex::Find(const std::string& player) const {
  auto it = _rows.find(player);
  if (it == _rows.end()) return std::nullopt;
  return it->second;
}

std::vector<RankIndex::Row> RankIndex::Range(std::size_t first, std::size_t count) const {
  std::vector<Row> out;
  if (first == 0 || first > _order.size()) return out;
  for (auto it = _order.find_by_order(first - 1); it != _order.end() && out.size() < count; ++it)
    out.push_back({it->player, it->score, it->reachedMs});
  return out;
}

}  // namespace plk::board
