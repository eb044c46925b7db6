// (a * b + c) / d exactly, with the product wider than 64 bits: the canvas
// and the show's clock need it, and 32-bit processors have no 128-bit
// integers, so it is done here in 64-bit pieces on every processor alike.
#pragma once

#include <cstdint>

namespace curveshow {

struct QuotientRemainder {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

// floor((a * b + c) / d) and its remainder, for d > 0 and a quotient that
// fits in 64 bits (as it does when a * b + c < d * 2^64).
inline QuotientRemainder MulAddDivide(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
  // The 128-bit product in two halves, from four products of 32-bit halves.
  constexpr std::uint64_t kLow32 = 0xffffffff;
  const std::uint64_t ll = (a & kLow32) * (b & kLow32);
  const std::uint64_t lh = (a & kLow32) * (b >> 32);
  const std::uint64_t hl = (a >> 32) * (b & kLow32);
  const std::uint64_t hh = (a >> 32) * (b >> 32);
  const std::uint64_t middle = (ll >> 32) + (lh & kLow32) + (hl & kLow32);  // < 3 * 2^32
  std::uint64_t low = (middle << 32) | (ll & kLow32);
  std::uint64_t high = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
  low += c;
  high += low < c;  // the carry
  if (high == 0) return {low / d, low % d};

  // Long division, a bit at a time; high < d because the quotient fits.
  std::uint64_t remainder = high;
  std::uint64_t quotient = 0;
  for (int bit = 63; bit >= 0; --bit) {
    const bool overflow = remainder >> 63;
    remainder = remainder << 1 | (low >> bit & 1);
    quotient <<= 1;
    if (overflow || remainder >= d) {
      remainder -= d;
      quotient |= 1;
    }
  }
  return {quotient, remainder};
}

}  // namespace curveshow
