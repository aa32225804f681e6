#pragma once

#include <string>

namespace plk {

// The short form of every count and amount on screen: 12.3K, 2.5M, and for cash also "Qa". Callers put
// "$" in front of cash themselves.
std::string WordNotation(double number, bool isCash);

}  // namespace plk
