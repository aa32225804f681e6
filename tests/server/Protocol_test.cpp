/*
 * Checks the small text and time rules of the server: week boundaries, bearer headers, tokens and
 * player ids. Tables of named cases feed the week and header functions, and SCOPED_TRACE names the
 * failing row. ParseWeekStart turns a text such as wed 18:30 into the offset that WeekStart needs,
 * so the first test runs the two as a pair.
 */
#include "server/Protocol.h"

#include <gtest/gtest.h>

#include <set>

namespace plk::board {
namespace {

TEST(ProtocolTest, WeeksBeginAtTheConfiguredMomentInUtc) {
  // 2027-01-04 is a Monday.
  constexpr std::int64_t kMonday = 1'799'020'800;
  struct Case {
    const char* name;
    std::int64_t nowSeconds;
    const char* start;
    std::int64_t want;
  };
  // WeekStart takes milliseconds and answers in seconds, hence the factor 1000 below. In the last
  // row time 0 is a Thursday, so its week began at 345600 - 604800 = -259200; a division that
  // truncates toward zero would give 345600 instead.
  const Case cases[] = {
      {"monday midnight itself", kMonday, "mon 00:00", kMonday},
      {"a second before", kMonday - 1, "mon 00:00", kMonday - 7 * 86400},
      {"sunday evening", kMonday + 6 * 86400 + 82800, "mon 00:00", kMonday},
      {"wednesday 18:30 start, before it", kMonday + 2 * 86400 + 18 * 3600, "wed 18:30",
       kMonday - 7 * 86400 + 2 * 86400 + 18 * 3600 + 1800},
      {"wednesday 18:30 start, at it", kMonday + 2 * 86400 + 18 * 3600 + 1800, "wed 18:30",
       kMonday + 2 * 86400 + 18 * 3600 + 1800},
      {"before 1970's first monday", 0, "mon 00:00", 4 * 86400 - 7 * 86400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int64_t offset = -1;
    ASSERT_TRUE(ParseWeekStart(c.start, offset));
    EXPECT_EQ(WeekStart(c.nowSeconds * 1000, offset), c.want);
  }
  // 24:00 is refused rather than read as the next midnight, and hours need two digits.
  for (const char* bad :
       {"", "mon", "monday 00:00", "mon 24:00", "mon 00:60", "xyz 00:00", "mon 0:00", "mon 00-00"}) {
    SCOPED_TRACE(bad);
    std::int64_t offset = 0;
    EXPECT_FALSE(ParseWeekStart(bad, offset));
  }
}

TEST(ProtocolTest, ReadsOnlyBearerTokens) {
  struct Case {
    const char* header;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"Bearer abc", "abc"},        {"Bearer ", std::nullopt},
      {"bearer abc", std::nullopt}, {"Basic YWxhOm1h", std::nullopt},
      {"Bearer a b", std::nullopt}, {"Bearer a\tb", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(BearerToken(c.header), c.want);
  }
  // Length is limited too: 257 characters are refused although each one alone is allowed.
  EXPECT_EQ(BearerToken("Bearer " + std::string(257, 'a')), std::nullopt);
}

TEST(ProtocolTest, TokensAreRandomAndKeptAsTheirSha256) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    std::string token = NewToken();
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    seen.insert(token);
  }
  EXPECT_EQ(seen.size(), 100u);
  // A fixed digest pins both the hash and its lower-case hex form; if either changed, hashes
  // already stored would no longer match their tokens.
  EXPECT_EQ(HashToken("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(ProtocolTest, PlayerIdsAreShortPlainWords) {
  EXPECT_TRUE(ValidPlayerId("a"));
  EXPECT_TRUE(ValidPlayerId("0f3a_-Z"));
  EXPECT_TRUE(ValidPlayerId(std::string(64, 'x')));
  // The NUL case passes its length, since the bare literal would end at the NUL and become the
  // valid id a.
  for (std::string bad : {std::string(), std::string(65, 'x'), std::string("a b"), std::string("ą"),
                          std::string("a/b"), std::string("a\0b", 3), std::string("a'b")}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ValidPlayerId(bad));
  }
}

}  // namespace
}  // namespace plk::board
