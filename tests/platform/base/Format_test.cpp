/*
 * Pins the exact text FormatFixed and FormatGeneral give for rounding, signs, zeros, extremes and
 * values that are not finite. The first takes a number of decimals; the second takes a float,
 * keeps at most seven significant digits and turns to an exponent for very large or small values.
 */
#include "platform/base/Format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>

namespace plk {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Format, FixedDecimals) {
  struct Case {
    double value;
    int decimals;
    const char* expected;
  };
  // A result that rounds to zero loses its minus sign: -0.04 gives 0.0, while -0.05 is stored
  // slightly beyond the half and gives -0.1.
  const Case cases[] = {
      {0, 0, "0"},
      {1234.5678, 2, "1234.57"},
      {12345678.9, 0, "12345679"},
      {1e15, 0, "1000000000000000"},
      {2.675, 2, "2.67"},  // stored just below 2.675
      {0.96, 1, "1.0"},
      {99.95, 1, "100.0"},  // stored just above 99.95: the carry runs through
      {-1.6, 0, "-2"},
      {-0.05, 1, "-0.1"},
      {-0.0, 1, "0.0"},
      {-0.04, 1, "0.0"},
      {-1e-7, 3, "0.000"},
      {-0.4, 0, "0"},
      {kNaN, 2, "NaN"},
      {kInf, 0, "Infinity"},
      {-kInf, 1, "-Infinity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " F" << c.decimals);
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.expected);
  }
  std::string largest = FormatFixed(DBL_MAX, 2);
  // DBL_MAX has 309 digits before the point, so two decimals make 309 + 1 + 2 = 312 characters.
  EXPECT_EQ(largest.size(), 312u);
  EXPECT_EQ(largest.substr(0, 17), "17976931348623157");
  EXPECT_EQ(largest.substr(309), ".00");
}

TEST(Format, GeneralSinglePrecision) {
  struct Case {
    float value;
    const char* expected;
  };
  // Plain notation holds from 0.0001 up to 9999999. 16777217 has no float of its own and becomes
  // 16777216, which seven digits round to 1.677722E+07.
  const Case cases[] = {
      {0.5f, "0.5"},
      {7.5f, "7.5"},
      {-2.25f, "-2.25"},
      {0.1f, "0.1"},
      {1.f / 3, "0.3333333"},
      {0.12345678f, "0.1234568"},
      {1234567.f, "1234567"},
      {9999999.f, "9999999"},
      {1234567.75f, "1234568"},
      {1e7f, "1E+07"},
      {123456789.f, "1.234568E+08"},
      {16777217.f, "1.677722E+07"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {FLT_MAX, "3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
      {0.f, "0"},
      {-0.f, "0"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value);
    EXPECT_EQ(FormatGeneral(c.value), c.expected);
  }
}

}  // namespace
}  // namespace plk
