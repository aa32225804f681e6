/*
 * Checks the ranking kept in memory, first on five hand-made rows and then on 5000 generated ones
 * against a plain sort. Set and Erase change the rows, while RankOf and Range read them by a rank
 * that starts at 1; rank 0 means no such player.
 */
#include "server/RankIndex.h"

#include <gtest/gtest.h>

namespace plk::board {
namespace {

std::vector<std::string> Players(const std::vector<RankIndex::Row>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.player);
  return out;
}

using Strings = std::vector<std::string>;

TEST(RankIndexTest, OrdersByScoreThenTimeThenIdAndMovesARowThatChanges) {
  RankIndex index;
  // Rows go in out of order, so insertion order can't pass for the ranking. a and b tie on score
  // and time and fall back to the id; c has their score but a later time.
  index.Set("c", 50, 300);
  index.Set("a", 50, 100);
  index.Set("b", 50, 100);
  index.Set("d", 70, 900);
  index.Set("e", 10, 0);
  EXPECT_EQ(Players(index.Range(1, 10)), Strings({"d", "a", "b", "c", "e"}));
  EXPECT_EQ(index.RankOf("d"), 1u);
  EXPECT_EQ(index.RankOf("c"), 4u);
  EXPECT_EQ(index.RankOf("nobody"), 0u);
  // A new score replaces the old row rather than adding one.
  index.Set("e", 60, 1000);
  EXPECT_EQ(index.Size(), 5u);
  EXPECT_EQ(Players(index.Range(2, 2)), Strings({"e", "a"}));
  EXPECT_EQ(index.Find("e")->score, 60);
  index.Erase("d");
  index.Erase("nobody");
  EXPECT_EQ(index.RankOf("e"), 1u);
  EXPECT_EQ(Players(index.Range(4, 10)), Strings({"c"}));
  EXPECT_TRUE(index.Range(5, 10).empty());
  EXPECT_TRUE(index.Range(0, 10).empty());
}

TEST(RankIndexTest, RanksAgreeWithASortAcrossManyRows) {
  RankIndex index;
  std::vector<std::tuple<std::int64_t, std::int64_t, std::string>> rows;
  std::uint32_t x = 12345;
  for (int i = 0; i < 5000; ++i) {
    // A fixed seed and wrapping unsigned arithmetic give the same rows on each run.
    x = x * 1664525 + 1013904223;
    std::int64_t score = x % 100;  // many ties
    std::string id = "p" + std::to_string(i);
    index.Set(id, score, i % 7);
    // The score is negated so that an ascending sort puts the highest first. Ids compare as text,
    // so p10 comes before p2.
    rows.push_back({-score, i % 7, id});
  }
  std::sort(rows.begin(), rows.end());
  for (std::size_t i = 0; i < rows.size(); i += 97) {
    SCOPED_TRACE(i);
    EXPECT_EQ(index.RankOf(std::get<2>(rows[i])), i + 1);
    EXPECT_EQ(index.Range(i + 1, 1).at(0).player, std::get<2>(rows[i]));
  }
}

}  // namespace
}  // namespace plk::board
