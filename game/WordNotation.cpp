#include "game/WordNotation.h"

#include <array>
#include <cmath>

#include "platform/base/Format.h"

namespace plk {

namespace {
struct Step {
  double from;
  const char* suffix;
};
// Lower bounds are inclusive; the range test uses the unscaled value, so 999960 stays "1000.0K".
constexpr std::array<Step, 5> kSteps{{{1e3, "K"}, {1e6, "M"}, {1e9, "B"}, {1e12, "T"}, {1e15, "Qa"}}};

constexpr int kPairDecimals = 2;

// The suffix step of an amount in the cash notation (none below 10000).
const Step* CashStep(double number) {
  if (!(number >= 10000) || !(number < 1e18)) return nullptr;
  for (std::size_t i = kSteps.size(); i-- > 0;)
    if (number >= kSteps[i].from) return &kSteps[i];
  return nullptr;
}

// The cash notation at two decimals; `shown` is the figure already scaled to the step's unit.
std::string Cash(double shown, const Step* step) {
  return FormatFixed(shown, kPairDecimals) + (step ? step->suffix : "");
}
}  // namespace

AmountAndMultiple CashWithMultiple(double amount, double factor) {
  const Step* step = CashStep(amount);
  const double unit = step ? step->from : 1;
  const double scale = std::pow(10.0, kPairDecimals);
  // The amount as shown, back in dollars; the multiple is that figure times the factor.
  const double shown = std::round(amount / unit * scale) / scale;
  const double multiple = shown * unit * factor;
  if (!std::isfinite(multiple)) return {Cash(amount / unit, step), WordNotation(amount * factor, true)};
  const Step* multipleStep = CashStep(multiple);
  const double multipleUnit = multipleStep ? multipleStep->from : 1;
  return {Cash(shown, step), Cash(multiple / multipleUnit, multipleStep)};
}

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
