/*
 * Checks how amounts become short text. WordNotation is run over a table of counts and cash, then
 * over NaN and the infinities, then over floats widened to double. CashWithMultiple is checked for
 * returning two strings that agree with each other as a player reads them.
 */
#include "game/WordNotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace plk {
namespace {

struct Case {
  const char* name;
  double number;
  bool isCash;
  const char* want;
};

TEST(WordNotation, MatchesTheNotationTable) {
  // The suffix is picked from the number before rounding: 999960 is under a million, so it is
  // shown as 999.96 thousands, which rounds to "1000.0K". 3.25 is exact in binary, so one decimal
  // is a true tie and goes to the even digit, "3.2B".
  const Case cases[] = {
      {"small count", 9999, false, "9999"},
      {"rounds up without a suffix", 9999.7, false, "10000"},
      {"first thousand", 10000, false, "10.0K"},
      {"thousands", 12345, false, "12.3K"},
      {"stays in K below a million", 999960, false, "1000.0K"},
      {"millions", 2500000, false, "2.5M"},
      {"billions", 3.25e9, false, "3.2B"},
      {"trillions", 7e12, false, "7.0T"},
      {"count at 10^15 prints every digit", 1e15, false, "1000000000000000"},
      {"negative count", -5, false, "-5"},
      {"zero count", 0, false, "0"},
      {"cash", 25, true, "25.0"},
      {"small cash", 0.5, true, "0.5"},
      {"cash million", 1e6, true, "1.0M"},
      {"cash at 10^15", 1e15, true, "1.0Qa"},
      {"cash quadrillions", 3e15, true, "3.0Qa"},
      {"cash at 10^18 and above", 1e18, true, "1000000000000000000.0"},
      {"negative cash", -5, true, "-5.0"},
      {"cash below the K range", 9999.96, true, "10000.0"},
      {"tiny negative cash shows no minus", -0.01, true, "0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WordNotation(c.number, c.isCash), c.want);
  }
}

TEST(WordNotation, NonNumbersFallThroughToTheLastRow) {
  EXPECT_EQ(WordNotation(std::nan(""), false), "NaN");
  EXPECT_EQ(WordNotation(std::nan(""), true), "NaN");
  EXPECT_EQ(WordNotation(std::numeric_limits<double>::infinity(), true), "Infinity");
  EXPECT_EQ(WordNotation(-std::numeric_limits<double>::infinity(), false), "-Infinity");
}

TEST(WordNotation, SinglePrecisionValuesWidenedToDouble) {
  // Callers pass floats; 0.6f is 0.60000002384 in double and still reads as one decimal.
  EXPECT_EQ(WordNotation(0.6f, true), "0.6");
  EXPECT_EQ(WordNotation(12345.678f, false), "12.3K");
}

TEST(CashWithMultiple, TheMultipleReadsAsTheAmountShownTimesTheFactor) {
  // The multiple is worked out from the rounded amount, not the raw one. 12345.6 reads "12.35K",
  // and 12350 × 4 gives "49.40K"; the raw product 49382.4 would read "49.38K". Each string picks
  // its own suffix, so 9000 stays in full while 36000 moves to K.
  struct Pair {
    const char* name;
    double amount, factor;
    const char* amountShown;
    const char* multipleShown;
  };
  // Rounded apart, 0.45 read "0.5" beside "1.8"; 30.0349 would read "30.03" beside "120.14".
  const Pair cases[] = {
      {"below a dollar", 0.45, 4, "0.45", "1.80"},
      {"tens", 30.04, 4, "30.04", "120.16"},
      {"worked out from the rounded figure", 30.0349, 4, "30.03", "120.12"},
      {"nothing", 0, 4, "0.00", "0.00"},
      {"a whole bonus", 8, 5, "8.00", "40.00"},
      {"thousands", 12345.6, 4, "12.35K", "49.40K"},
      {"the multiple reaches the next suffix", 9000, 4, "9000.00", "36.00K"},
      {"millions", 2.5e6, 5, "2.50M", "12.50M"},
      {"not a number", std::nan(""), 4, "NaN", "NaN"},
  };
  for (const Pair& c : cases) {
    SCOPED_TRACE(c.name);
    AmountAndMultiple shown = CashWithMultiple(c.amount, c.factor);
    EXPECT_EQ(shown.amount, c.amountShown);
    EXPECT_EQ(shown.multiple, c.multipleShown);
  }
}

}  // namespace
}  // namespace plk
