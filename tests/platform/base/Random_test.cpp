/*
 * Checks a seeded generator: equal seeds repeat a sequence, whole-number ranges include both ends,
 * and fractional ranges can return their ends exactly. Two seeds with extreme first draws reach
 * the fractional ends in one call, which sampling would hardly ever do.
 */
#include "platform/base/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <vector>

namespace plk {
namespace {

// Seeds whose first draw carries the largest and the smallest 24-bit fraction (found by search), so the
// float ends can be reached in one draw.
constexpr std::uint64_t kTopSeed = 581291;
constexpr std::uint64_t kBottomSeed = 4994951;

TEST(Random, TheSameSeedGivesTheSameSequence) {
  Random a(42), b(42), other(43);
  std::vector<std::uint32_t> first, second, third;
  for (int i = 0; i < 50; ++i) {
    first.push_back(a.NextU32());
    second.push_back(b.NextU32());
    third.push_back(other.NextU32());
    EXPECT_EQ(a.Range(-5, 5), b.Range(-5, 5));
    EXPECT_EQ(a.Range(0.f, 1.f), b.Range(0.f, 1.f));
  }
  EXPECT_EQ(first, second);
  EXPECT_NE(first, third);

  // Reseeding after many draws must leave nothing of the old state, so it has to match a newly
  // built generator.
  a.Seed(7);
  Random fresh(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.NextU32(), fresh.NextU32());
}

TEST(Random, WholeNumbersCoverBothBoundsAndSwapReversedOnes) {
  struct Case {
    int a, b;
  };
  for (const Case& c : {Case{1, 6}, Case{6, 1}, Case{-3, 3}, Case{0, 1}, Case{5, 5}, Case{-100, -98}}) {
    SCOPED_TRACE(std::to_string(c.a) + ".." + std::to_string(c.b));
    Random r(3);
    std::set<int> seen;
    // With at most seven values per case, 2000 draws make a missed value practically impossible,
    // and the fixed seed makes each run repeat.
    for (int i = 0; i < 2000; ++i) seen.insert(r.Range(c.a, c.b));
    int lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
    EXPECT_EQ(static_cast<int>(seen.size()), hi - lo + 1);
    EXPECT_EQ(*seen.begin(), lo);
    EXPECT_EQ(*seen.rbegin(), hi);
  }
}

TEST(Random, TheWidestWholeRangeStaysInsideIt) {
  Random r(9);
  bool negative = false, positive = false;
  for (int i = 0; i < 200; ++i) {
    // This range holds 2^32 values, so a span computed in int would overflow.
    int v = r.Range(INT_MIN, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(Random, FractionsReachBothBoundsExactly) {
  // Dropping the low 8 bits leaves the 24-bit fraction. If the generator's sequence changes, these
  // asserts fail first and show that new seeds are needed.
  ASSERT_EQ(Random(kTopSeed).NextU32() >> 8, 0xFFFFFFu);
  ASSERT_EQ(Random(kBottomSeed).NextU32() >> 8, 0u);
  struct Case {
    float a, b;
  };
  const Case cases[] = {{0.f, 1.f},
                        {0.5f, 1.f},
                        {-3.f, 3.f},
                        {200.f, 600.f},
                        {0.1f, 0.7f},
                        {0.f, 6.2831853f},
                        {-82.9911575f, 65.9206696f},
                        {1.f, 0.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
    // The top fraction maps to b even for reversed bounds: 1..0 gives 0 here and 1 from the bottom
    // seed.
    EXPECT_EQ(Random(kTopSeed).Range(c.a, c.b), c.b);
    EXPECT_EQ(Random(kBottomSeed).Range(c.a, c.b), c.a);
  }
}

}  // namespace
}  // namespace plk
