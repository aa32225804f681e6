#pragma once

#include <string>

namespace plk {

// Number-to-text forms used by every label: fixed decimals ("F0", "F1") and the general form of a
// single-precision number (at most seven significant digits, no grouping, '.' as separator).
std::string FormatFixed(double value, int decimals);
std::string FormatGeneral(float value);

}  // namespace plk
