/*
 * Averages 2 x 2 blocks of RGBA pixels, row pair by row pair. With SSE2, four output pixels are
 * made at a time and a plain loop finishes the row; without it, that loop does the whole row. Both
 * round alike, so the result does not depend on the path.
 */
#include "platform/media/HalfSize.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plk {

void HalveRgba(const std::uint8_t* in, int width, int height, int stride, std::uint8_t* out) {
  const int columns = width / 2;
  const int rows = height / 2;
  for (int y = 0; y < rows; ++y) {
    const std::uint8_t* a = in + static_cast<std::ptrdiff_t>(2 * y) * stride;
    const std::uint8_t* b = a + stride;
    std::uint8_t* d = out + static_cast<std::ptrdiff_t>(y) * columns * 4;
    int x = 0;
#if defined(__SSE2__)
    // Four pixels out from eight in on each of the two rows, summed in 16 bits.
    const __m128i zero = _mm_setzero_si128();
    // Half the divisor, so the shift rounds to nearest: 1 + 2 + 2 + 2 = 7, and (7 + 2) >> 2 = 2.
    const __m128i two = _mm_set1_epi16(2);
    auto pairs = [&](const std::uint8_t* top, const std::uint8_t* bottom) {
      const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top));
      const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom));
      const __m128i low = _mm_add_epi16(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(u, zero));
      const __m128i high = _mm_add_epi16(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(u, zero));
      // Lanes 0-3 of each: the sum of its two pixels.
      const __m128i first = _mm_add_epi16(low, _mm_srli_si128(low, 8));
      const __m128i second = _mm_add_epi16(high, _mm_srli_si128(high, 8));
      return _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(first, second), two), 2);
    };
    // Each step reads 32 bytes from both rows. With width 11 there are 5 columns: four are done
    // here, one below.
    for (; x + 4 <= columns; x += 4) {
      const __m128i left = pairs(a + 8 * x, b + 8 * x);
      const __m128i right = pairs(a + 8 * x + 16, b + 8 * x + 16);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x), _mm_packus_epi16(left, right));
    }
#endif
    for (; x < columns; ++x)
      for (int c = 0; c < 4; ++c)
        d[4 * x + c] = static_cast<std::uint8_t>(
            (a[8 * x + c] + a[8 * x + 4 + c] + b[8 * x + c] + b[8 * x + 4 + c] + 2) >> 2);
  }
}

}  // namespace plk
