#include "app/cli/decimal.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace curveshow {
namespace {

// A natural number in 32-bit limbs, the least significant first, with no
// zero limb on top (zero has none).
using Natural = std::vector<std::uint32_t>;

// n = n * factor + add.
void MulAdd(Natural* n, std::uint32_t factor, std::uint32_t add) {
  std::uint64_t carry = add;
  for (std::uint32_t& limb : *n) {
    const std::uint64_t value = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(value);
    carry = value >> 32;
  }
  if (carry != 0) n->push_back(static_cast<std::uint32_t>(carry));
}

void ShiftLeft(Natural* n, int bits) {
  if (n->empty()) return;
  n->insert(n->begin(), static_cast<std::size_t>(bits / 32), 0);
  bits %= 32;
  if (bits == 0) return;
  std::uint32_t carry = 0;
  for (std::uint32_t& limb : *n) {
    const std::uint32_t next = limb >> (32 - bits);
    limb = limb << bits | carry;
    carry = next;
  }
  if (carry != 0) n->push_back(carry);
}

void HalveDown(Natural* n) {
  for (std::size_t i = 0; i < n->size(); ++i) {
    (*n)[i] = (*n)[i] >> 1 | (i + 1 < n->size() ? (*n)[i + 1] << 31 : 0);
  }
  if (!n->empty() && n->back() == 0) n->pop_back();
}

int BitLength(const Natural& n) {
  return n.empty() ? 0 : 32 * static_cast<int>(n.size() - 1) + std::bit_width(n.back());
}

int Compare(const Natural& a, const Natural& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// a = a - b, for a >= b.
void Subtract(Natural* a, const Natural& b) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a->size(); ++i) {
    std::int64_t value = std::int64_t{(*a)[i]} - borrow - (i < b.size() ? std::int64_t{b[i]} : 0);
    borrow = value < 0;
    (*a)[i] = static_cast<std::uint32_t>(value + (borrow << 32));
  }
  while (!a->empty() && a->back() == 0) a->pop_back();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A midpoint between two doubles has at most 767 significant digits, so
// the first 800 and a nonzero digit for any nonzero dropped after them
// round as the whole text does, however long.
constexpr std::size_t kDigitsKept = 800;

}  // namespace

bool ReadDecimal(std::string_view text, double* out) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  // The value is digits x 10^exponent.
  std::string digits;
  std::int64_t exponent = 0;
  bool dropped = false;  // a nonzero digit past those kept
  int seen = 0;          // digits in the text's significand
  for (bool fraction = false;; ++i) {
    if (i < text.size() && text[i] == '.' && !fraction) {
      fraction = true;
      continue;
    }
    if (i == text.size() || !IsDigit(text[i])) break;
    ++seen;
    const char c = text[i];
    if (digits.size() < kDigitsKept) {
      if (c != '0' || !digits.empty()) digits += c;  // no leading zeros
      if (fraction) --exponent;
    } else {
      if (!fraction) ++exponent;
      dropped = dropped || c != '0';
    }
  }
  if (seen == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    const bool down = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (i == text.size()) return false;
    std::int64_t power = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
      power = std::min<std::int64_t>(power * 10 + (text[i] - '0'), 1 << 30);
    exponent += down ? -power : power;
  }
  if (i != text.size()) return false;
  if (digits.empty()) {
    *out = negative ? -0.0 : 0.0;
    return true;
  }
  if (dropped) {
    digits += '1';
    --exponent;
  }
  // The value lies in [10^(n-1), 10^n) for n = digits + exponent: past
  // 10^309 it is beyond the largest double, under 10^-324 it rounds to 0.
  const std::int64_t order = static_cast<std::int64_t>(digits.size()) + exponent;
  if (order > 310 || order < -324) return false;

  // The value as num / den, then as q x 2^k with q of 53 bits, or fewer
  // where k is the least a double has (2^-1074, a subnormal's step).
  Natural num, den{1};
  for (const char c : digits) MulAdd(&num, 10, static_cast<std::uint32_t>(c - '0'));
  for (std::int64_t e = 0; e < std::abs(exponent); ++e) MulAdd(exponent > 0 ? &num : &den, 10, 0);
  int k = std::max(BitLength(num) - BitLength(den) - 53, -1074);  // num / den / 2^k is under 2^54
  if (k >= 0) {
    ShiftLeft(&den, k);
  } else {
    ShiftLeft(&num, -k);
  }
  Natural top = den;
  ShiftLeft(&top, 53);
  if (Compare(num, top) >= 0) {
    ++k;
    ShiftLeft(&den, 1);
  }
  // Long division, a bit of q at a time; num keeps the remainder.
  std::uint64_t q = 0;
  Natural step = den;
  ShiftLeft(&step, 52);
  for (int bit = 52; bit >= 0; --bit) {
    if (Compare(num, step) >= 0) {
      Subtract(&num, step);
      q |= std::uint64_t{1} << bit;
    }
    HalveDown(&step);
  }
  ShiftLeft(&num, 1);
  const int half = Compare(num, den);  // the remainder against half a step
  if (half > 0 || (half == 0 && (q & 1) != 0)) ++q;
  if (q == std::uint64_t{1} << 53) {
    q >>= 1;
    ++k;
  }
  if (q == 0 || k > 1024 - 53) return false;
  const double magnitude = std::ldexp(static_cast<double>(q), k);  // exact: q fits, and so does k
  *out = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace curveshow
