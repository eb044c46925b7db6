#include "show/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>

#include "show/colour.h"
#include "show/mul_div.h"

namespace curveshow {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

template <typename F>
std::optional<long long> Converted(F convert, double v) {
  try {
    return convert(v);
  } catch (const ShowFault& fault) {
    EXPECT_EQ(fault.kind, FaultKind::kOverflow);
    return std::nullopt;
  }
}

struct ConversionCase {
  double input;
  std::optional<long long> expected;  // nullopt: overflow fault
};

TEST(NumericRules, Int32RoundsHalfToEvenAndFaultsOutOfRange) {
  const ConversionCase cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {-3.5, -4},
      {0.5, 0},
      {-0.5, 0},
      {1.5, 2},
      {2.4999999999999996, 2},
      {2.5000000000000004, 3},
      {-0.0, 0},
      {2147483647.0, 2147483647},
      {2147483647.49, 2147483647},
      {2147483647.5, std::nullopt},
      {-2147483648.5, -2147483648LL},
      {-2147483649.0, std::nullopt},
      {1e300, std::nullopt},
      {-1e300, std::nullopt},
      {kInf, std::nullopt},
      {kNaN, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Converted(ToInt32, c.input), c.expected) << "int32(" << c.input << ")";
  }
}

TEST(NumericRules, Int16RoundsHalfToEvenAndFaultsOutOfRange) {
  const ConversionCase cases[] = {
      {342.5, 342},         {341.5, 342},
      {-2.5, -2},           {32766.5, 32766},
      {32767.4, 32767},     {32767.5, std::nullopt},
      {-32768.5, -32768},   {-32769.0, std::nullopt},
      {kNaN, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Converted(ToInt16, c.input), c.expected) << "int16(" << c.input << ")";
  }
  EXPECT_EQ(NarrowToInt16(-32768), -32768);
  EXPECT_THROW(NarrowToInt16(32768), ShowFault);
}

TEST(NumericRules, DivisionByZeroFaultsEvenForZeroOverZero) {
  EXPECT_EQ(Divide(402, 320), 402.0 / 320.0);
  for (double num : {1.0, -1.0, 0.0}) {
    try {
      Divide(num, 0);
      ADD_FAILURE() << num << " / 0 did not fault";
    } catch (const ShowFault& fault) {
      EXPECT_EQ(fault.kind, FaultKind::kDivisionByZero);
    }
  }
}

TEST(NumericRules, DriftIsQuantisedBySingleSpacing) {
  // r = 320 / 6 on a 640-pixel-wide area: adding the double 0.00001 and
  // rounding raises it by three units in the last place, not by 0.00001.
  const float r = static_cast<float>(320.0 / 6);
  EXPECT_EQ(AddDrift(r, 0.00001), r + 3 * std::ldexp(1.0f, -18));
  // the sum is formed in double: a float sum would have rounded differently
  const float k = -0.00003f * 7;
  EXPECT_EQ(AddDrift(k, -0.00003), static_cast<float>(static_cast<double>(k) + -0.00003));
  EXPECT_THROW(AddDrift(3e38f, 1e38), ShowFault);
}

TEST(NumericRules, SingleStepAdvancesByRoundedSums) {
  // With the single 0.01, t advances by exactly 41/4096 between 256 and 4096
  // and by 5/512 above 4096.
  EXPECT_EQ(300.0f + 0.01f, 300.0f + 41.0f / 4096);
  EXPECT_EQ(5000.0f + 0.01f, 5000.0f + 5.0f / 512);
  EXPECT_LT(0.01f, 0.01);
}

TEST(Colours, RgbSaturatesEachComponentWithoutSpilling) {
  struct Case {
    std::int16_t r, g, b;
    Colour expected;
  };
  const Case cases[] = {
      {255, 0, 0, kRed},
      {0, 255, 0, kGreen},
      {0, 0, 255, kBlue},
      {306, 320, 0, kYellow},
      {0, 306, 320, kCyan},
      {-5, 100, -32768, 100 << 8},
      {32767, 32767, 32767, 0xffffff},
      {1, 2, 3, 0x030201},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Rgb(c.r, c.g, c.b), c.expected) << "RGB(" << c.r << ", " << c.g << ", " << c.b << ")";
  }
}

// The canvas's and the frame clock's wide products, which 32-bit processors
// have no 128-bit integers for: every carry and the long division's top bit.
TEST(MulAddDivide, IsExactPastSixtyFourBits) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  constexpr std::uint64_t k32 = std::uint64_t{1} << 32;
  struct Case {
    std::uint64_t a, b, c, d, quotient, remainder;
  };
  const Case cases[] = {
      {3, 5, 1, 4, 4, 0},                            // within 64 bits
      {k32 - 1, k32 + 1, 1, k32, k32, 0},            // 2^64 - 1, then c carries
      {kMax, kMax, 0, kMax, kMax, 0},                // the largest product
      {kMax, kMax, kMax - 1, kMax, kMax, kMax - 1},  // and the largest remainder
      {k32, k32, 6, 3, 6148914691236517207, 1},      // 2^64 + 6 over 3
      // the canvas at its extreme: rise 2 (2^32 - 1), step 2^32 - 2 of 2^32 - 1
      {2 * (k32 - 1), k32 - 2, k32 - 1, 2 * (k32 - 1), k32 - 2, k32 - 1},
      // the clock: 1000 times 120 frames a second, at 1000 times the pace
      {120000, 5519000000000, 0, 50000000000, 13245600, 0},
  };
  for (const Case& c : cases) {
    const QuotientRemainder got = MulAddDivide(c.a, c.b, c.c, c.d);
    EXPECT_EQ(got.quotient, c.quotient) << c.a << " * " << c.b << " + " << c.c << " over " << c.d;
    EXPECT_EQ(got.remainder, c.remainder) << c.a << " * " << c.b << " + " << c.c << " over " << c.d;
  }
#if defined(__SIZEOF_INT128__)
  // Against the compiler's own 128-bit arithmetic, where it has it: operands
  // of every length, so both halves and the carries all get exercised.
  __extension__ typedef unsigned __int128 Wide;
  std::mt19937_64 random(17);
  const auto operand = [&random] { return random() >> (random() % 64); };
  int checked = 0;
  while (checked < 200000) {
    const std::uint64_t a = operand(), b = operand(), c = operand(), d = operand();
    const Wide num = Wide{a} * b + c;
    if (d == 0 || num / d > kMax) continue;
    const QuotientRemainder got = MulAddDivide(a, b, c, d);
    ASSERT_EQ(got.quotient, static_cast<std::uint64_t>(num / d)) << a << " * " << b << " + " << c << " over " << d;
    ASSERT_EQ(got.remainder, static_cast<std::uint64_t>(num % d)) << a << " * " << b << " + " << c << " over " << d;
    ++checked;
  }
#endif
}

}  // namespace
}  // namespace curveshow
