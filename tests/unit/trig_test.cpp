#include "show/trig.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace curveshow {
namespace {

struct TrigCase {
  const char* name;
  double x;
  double sin;  // fdlibm's bits, the same on every platform
  double cos;
};

// One row per path through the argument reduction, plus the show's own
// range and rows where fdlibm and the correctly rounded value part by an ulp:
// there, a C library's sin or cos would give other bits than these.
TEST(Trig, GivesFdlibmsBitsOnEveryPath) {
  const TrigCase cases[] = {
      {"zero", 0.0, 0.0, 1.0},
      {"minus zero", -0.0, -0.0, 1.0},
      {"tiny", 0x1p-30, 0x1p-30, 1.0},
      {"under 0.3", 0x1p-2, 0x1.faaeed4f31577p-3, 0x1.f01549f7deea1p-1},
      {"x/4 split", 0x1p-1, 0x1.eaee8744b05fp-2, 0x1.c1528065b7d5p-1},
      {"0.28125 split", -0x1.8f5c28f5c28f6p-1, -0x1.68143d72d4ce4p-1, 0x1.6bfcdbf817bfap-1},
      {"pi/2, 33+33+53 bits", 0x1.921fb54442d18p+0, 0x1p+0, 0x1.1a62633145c07p-54},
      {"n = -1", -0x1p+1, -0x1.d18f6ead1b446p-1, -0x1.aa22657537205p-2},
      {"medium", 0x1.9p+6, -0x1.03425b78c4db8p-1, 0x1.b981dbf665fdfp-1},
      {"show's largest", 0x1.d351666666666p+15, 0x1.6693258c632bbp-1, 0x1.6d783fcbddf09p-1},
      {"show, negative", -0x1.77ap+12, 0x1.1018bc32a2b82p-3, -0x1.fb76072e0dc1dp-1},
      {"near n pi/2, third round", 0x1.39c6fd67805a7p+18, -0x1p+0, -0x1.988efe18ff83fp-55},
      {"top of medium", 0x1.921fap+19, -0x1.3bc41ec71c06dp-1, 0x1.930880dddf826p-1},
      {"large", 0x1.e848p+19, -0x1.6664b2568d867p-2, 0x1.df9df9906d32cp-1},
      {"2^60", 0x1p+60, -0x1.a94adab06665cp-1, -0x1.1d146047d6947p-1},
      {"1e22", 1e22, -0x1.b453ab76bf397p-1, 0x1.0be2cef01c8f4p-1},
      {"largest double", 0x1.fffffffffffffp+1023, 0x1.452fc98b34e97p-8, -0x1.fffe62ecfab75p-1},
      {"sin an ulp from exact", 0x1.900d44p+6, -0x1.fb09392519c92p-2, 0x1.bcd428f00c408p-1},
      {"cos an ulp from exact", 0x1.9010388p+6, -0x1.f8776e89f0e7ap-2, 0x1.bd8efa1383b8p-1},
  };
  for (const TrigCase& c : cases) {
    for (const double sign : {1.0, -1.0}) {
      const double x = sign * c.x;
      const double want_sin = sign * c.sin;  // sin is odd, cos even
      EXPECT_EQ(std::bit_cast<std::uint64_t>(Sin(x)), std::bit_cast<std::uint64_t>(want_sin))
          << c.name << ": Sin(" << std::hexfloat << x << ") = " << Sin(x) << ", want " << want_sin;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(Cos(x)), std::bit_cast<std::uint64_t>(c.cos))
          << c.name << ": Cos(" << std::hexfloat << x << ") = " << Cos(x) << ", want " << c.cos;
      // Both at once, alone and in either lane beside an argument of the
      // common size or of this row's.
      const double beside = sign * 0x1.d351666666666p+15;
      const std::array<SinAndCos, 3> at_once = {SinCos(x), SinCos(x, beside)[0], SinCos(beside, x)[1]};
      for (const SinAndCos& both : at_once) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(both.sin), std::bit_cast<std::uint64_t>(want_sin)) << c.name;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(both.cos), std::bit_cast<std::uint64_t>(c.cos)) << c.name;
      }
      const std::array<SinAndCos, 2> pair = SinCos(x, -x);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(pair[1].sin), std::bit_cast<std::uint64_t>(-want_sin)) << c.name;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(pair[1].cos), std::bit_cast<std::uint64_t>(c.cos)) << c.name;
    }
  }
}

TEST(Trig, InfinitiesAndNaNGiveNaN) {
  for (const double x : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_TRUE(std::isnan(Sin(x))) << x;
    EXPECT_TRUE(std::isnan(Cos(x))) << x;
    for (const SinAndCos& both : {SinCos(x), SinCos(x, 1.0)[0], SinCos(1e4, x)[1]}) {
      EXPECT_TRUE(std::isnan(both.sin)) << x;
      EXPECT_TRUE(std::isnan(both.cos)) << x;
    }
  }
}

}  // namespace
}  // namespace curveshow
