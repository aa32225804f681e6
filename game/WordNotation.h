#pragma once

#include <string>

namespace plk {

// The short form of every count and amount on screen: 12.3K, 2.5M, and for cash also "Qa". Callers put
// "$" in front of cash themselves.
std::string WordNotation(double number, bool isCash);

// An amount and the multiple a window offers for watching an advertisement ("$30.04" and "$120.16"),
// both in the cash notation with two decimals, so that the second reads as the first times `factor`:
// it is worked out from the first as shown, not rounded apart. Without "$".
struct AmountAndMultiple {
  std::string amount;
  std::string multiple;
};
AmountAndMultiple CashWithMultiple(double amount, double factor);

}  // namespace plk
