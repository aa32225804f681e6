#include "game/WordNotation.h"

#include <array>

#include "platform/base/Format.h"

namespace plk {

namespace {
struct Step {
  double from;
  const char* suffix;
};
// Lower bounds are inclusive; the range test uses the unscaled value, so 999960 stays "1000.0K".
constexpr std::array<Step, 5> kSteps{{{1e3, "K"}, {1e6, "M"}, {1e9, "B"}, {1e12, "T"}, {1e15, "Qa"}}};
}  // namespace

std::string WordNotation(double number, bool isCash) {
  const int plainDecimals = isCash ? 1 : 0;
  const double top = isCash ? 1e18 : 1e15;
  if (number < 10000) return FormatFixed(number, plainDecimals);
  if (!(number < top)) return FormatFixed(number, plainDecimals);  // also NaN
  for (std::size_t i = kSteps.size(); i-- > 0;)
    if (number >= kSteps[i].from) return FormatFixed(number / kSteps[i].from, 1) + kSteps[i].suffix;
  return FormatFixed(number, plainDecimals);
}

}  // namespace plk
