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

// "+1 view", "+25 views", "+3 wyświetlenia", "+12.3K wyświetleń": a gain of views in the count
// notation with the word that fits the number shown, in the language given (0 English, 1 Polish).
std::string ViewsGain(double count, int language);

}  // namespace plk
