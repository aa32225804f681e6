#include "platform/base/Format.h"

#include <cmath>
#include <cstdio>

namespace plk {

namespace {
// Non-finite values print the way the game's texts name them, never as libc's "inf"/"nan".
bool NonFinite(double value, std::string& out) {
  if (std::isnan(value)) {
    out = "NaN";
    return true;
  }
  if (std::isinf(value)) {
    out = value > 0 ? "Infinity" : "-Infinity";
    return true;
  }
  return false;
}
}  // namespace

std::string FormatFixed(double value, int decimals) {
  std::string out;
  if (NonFinite(value, out)) return out;
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  out = buffer;
  // A value that rounds to zero prints without a minus sign ("-0.0" reads as a fault).
  if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
  return out;
}

std::string FormatGeneral(float value) {
  std::string out;
  if (NonFinite(value, out)) return out;
  if (value == 0) return "0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
  return buffer;
}

}  // namespace plk
