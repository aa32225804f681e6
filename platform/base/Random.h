#pragma once

#include <cstdint>

namespace plk {

// Seedable uniform random draws. Both bounds are inclusive, for integers and fractions alike, and the
// sequence for a seed is the same on every machine (no standard-library distributions involved).
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }

  void Seed(std::uint64_t seed);
  // A whole number from a to b, both included (a > b swaps them).
  int Range(int a, int b);
  // A fraction from a to b, both included, in single precision.
  float Range(float a, float b);
  std::uint32_t NextU32();

 private:
  std::uint64_t _s[2] = {};
};

}  // namespace plk
