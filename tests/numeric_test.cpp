/*
 * Checks the show's numeric rules. Conversions to 32- and 16-bit integers round halves to even,
 * and they throw a ShowFault of kind kOverflow when out of range or given NaN or infinity.
 * Division by zero throws kDivisionByZero. AddDrift sums in double and rounds to single. Rgb
 * clamps each component on its own. Converted folds an overflow fault into nullopt, so each case
 * table compares a single optional value.
 */
#include "show/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "show/colour.h"

namespace curveshow {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Runs convert on v and turns a ShowFault into nullopt. A fault of any other kind fails the
// EXPECT_EQ, yet still compares as an overflow.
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
  // 2147483647.5 rounds to the even 2147483648 and overflows, while -2147483648.5 rounds to the
  // even -2147483648 and fits. The two 2.5 neighbours are the adjacent doubles on either side of
  // the tie.
  const ConversionCase cases[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {-0.5, 0}, {1.5, 2},
      {2.4999999999999996, 2}, {2.5000000000000004, 3}, {-0.0, 0},
      {2147483647.0, 2147483647}, {2147483647.49, 2147483647}, {2147483647.5, std::nullopt},
      {-2147483648.5, -2147483648LL}, {-2147483649.0, std::nullopt},
      {1e300, std::nullopt}, {-1e300, std::nullopt}, {kInf, std::nullopt}, {kNaN, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Converted(ToInt32, c.input), c.expected) << "int32(" << c.input << ")";
  }
}

TEST(NumericRules, Int16RoundsHalfToEvenAndFaultsOutOfRange) {
  // 341.5 and 342.5 both give 342. 32767.5 would round to 32768 and faults, while -32768.5 rounds
  // to -32768 and fits.
  const ConversionCase cases[] = {
      {342.5, 342}, {341.5, 342}, {-2.5, -2}, {32766.5, 32766}, {32767.4, 32767},
      {32767.5, std::nullopt}, {-32768.5, -32768}, {-32769.0, std::nullopt}, {kNaN, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Converted(ToInt16, c.input), c.expected) << "int16(" << c.input << ")";
  }
  EXPECT_EQ(NarrowToInt16(-32768), -32768);
  EXPECT_THROW(NarrowToInt16(32768), ShowFault);
}

TEST(NumericRules, DivisionByZeroFaultsEvenForZeroOverZero) {
  EXPECT_EQ(Divide(402, 320), 402.0 / 320.0);
  // 0.0 is included so that 0/0, which IEEE arithmetic would make NaN, must fault too.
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
  // A sum beyond float's largest finite value faults instead of becoming infinity.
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
  struct Case { std::int16_t r, g, b; Colour expected; };
  // 306 and 320 clamp to 255, and negatives clamp to 0. Red sits in the lowest byte, so (1, 2, 3)
  // is 0x030201 and a lone green 100 is 100 << 8.
  const Case cases[] = {
      {255, 0, 0, kRed}, {0, 255, 0, kGreen}, {0, 0, 255, kBlue},
      {306, 320, 0, kYellow}, {0, 306, 320, kCyan},
      {-5, 100, -32768, 100 << 8}, {32767, 32767, 32767, 0xffffff},
      {1, 2, 3, 0x030201},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Rgb(c.r, c.g, c.b), c.expected) << "RGB(" << c.r << ", " << c.g << ", " << c.b << ")";
  }
}

}  // namespace
}  // namespace curveshow
