#include "platform/base/Random.h"

#include <algorithm>
#include <utility>

namespace plk {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
  _s[0] = SplitMix(seed);
  _s[1] = SplitMix(seed);
}

std::uint32_t Random::NextU32() {
  // xoroshiro128+, upper bits.
  std::uint64_t s0 = _s[0];
  std::uint64_t s1 = _s[1];
  std::uint64_t result = s0 + s1;
  s1 ^= s0;
  _s[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
  _s[1] = (s1 << 37) | (s1 >> 27);
  return static_cast<std::uint32_t>(result >> 32);
}

int Random::Range(int a, int b) {
  if (a > b) std::swap(a, b);
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
  // Rejection sampling keeps every value equally likely.
  std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  std::uint64_t draw;
  do {
    draw = NextU32();
  } while (draw >= limit);
  return static_cast<int>(a + static_cast<std::int64_t>(draw % span));
}

float Random::Range(float a, float b) {
  // 24 random bits over 2^24 - 1 steps reach both ends exactly.
  constexpr float kSteps = 16777215.0f;
  float u = static_cast<float>(NextU32() >> 8) / kSteps;
  // The rounding of b - a can carry the sum past b (or short of it), so the ends are exact by choice.
  if (u >= 1) return b;
  return std::clamp(a + (b - a) * u, std::min(a, b), std::max(a, b));
}

}  // namespace plk
