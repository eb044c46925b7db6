// fdlibm's constants for the sine and cosine, one place for the version that
// works a value at a time (trig.cpp) and the one that works two lanes at once
// (trig_lanes.cpp). Each with its bits as fdlibm gives them.
#pragma once

#include <cstdint>

namespace curveshow::fdlibm {

// KernelSin's S1 to S6.
inline constexpr double kS[6] = {
    -1.66666666666666324348e-01,  // 0xBFC55555, 0x55555549
    8.33333333332248946124e-03,   // 0x3F811111, 0x1110F8A6
    -1.98412698298579493134e-04,  // 0xBF2A01A0, 0x19C161D5
    2.75573137070700676789e-06,   // 0x3EC71DE3, 0x57B1FE7D
    -2.50507602534068634195e-08,  // 0xBE5AE5E6, 0x8A2B9CEB
    1.58969099521155010221e-10,   // 0x3DE5D93A, 0x5ACFD57C
};

// KernelCos's C1 to C6.
inline constexpr double kC[6] = {
    4.16666666666666019037e-02,   // 0x3FA55555, 0x5555554C
    -1.38888888888741095749e-03,  // 0xBF56C16C, 0x16C15177
    2.48015872894767294178e-05,   // 0x3EFA01A0, 0x19CB1590
    -2.75573143513906633035e-07,  // 0xBE927E4F, 0x809C52AD
    2.08757232129817482790e-09,   // 0x3E21EE9E, 0xBDB4B1C4
    -1.13596475577881948265e-11,  // 0xBDA8FAE9, 0xBE8838D4
};

// 2/pi to 53 bits; pi/2 as pio2_1 + pio2_2 + pio2_3 (33 bits each) and
// each one's tail.
inline constexpr double kInvPio2 = 6.36619772367581382433e-01;  // 0x3FE45F30, 0x6DC9C883
inline constexpr double kPio2_1 = 1.57079632673412561417e+00;   // 0x3FF921FB, 0x54400000
inline constexpr double kPio2_1t = 6.07710050650619224932e-11;  // 0x3DD0B461, 0x1A626331
inline constexpr double kPio2_2 = 6.07710050630396597660e-11;   // 0x3DD0B461, 0x1A600000
inline constexpr double kPio2_2t = 2.02226624879595063154e-21;  // 0x3BA3198A, 0x2E037073
inline constexpr double kPio2_3 = 2.02226624871116645580e-21;   // 0x3BA3198A, 0x2E000000
inline constexpr double kPio2_3t = 8.47842766036889956997e-32;  // 0x397B839A, 0x252049C1

// Where the way changes, as high words of |x|.
inline constexpr std::int32_t kTinyBelow = 0x3e400000;     // 2^-27: sin x is x, cos x is 1
inline constexpr std::int32_t kQxZeroBelow = 0x3FD33333;   // 0.3: KernelCos's qx is 0
inline constexpr std::int32_t kQxFixedAbove = 0x3fe90000;  // 0.78125: qx is kQxFixed
inline constexpr std::int32_t kSmallBelow = 0x4002d97c;    // 3pi/4: n is 1 or -1
inline constexpr std::int32_t kMediumUpTo = 0x413921fb;    // 2^19 pi/2
inline constexpr double kQxFixed = 0.28125;

// The double whose high word is `high` (a positive normal number) and whose
// low word is 0: a threshold above as a double, to compare |x| with.
constexpr double FromHighWord(std::int32_t high) {
  double v = 1.0 + static_cast<double>(high & 0xfffff) / 1048576.0;
  for (int e = ((high >> 20) & 0x7ff) - 1023; e > 0; --e) v *= 2;
  for (int e = ((high >> 20) & 0x7ff) - 1023; e < 0; ++e) v /= 2;
  return v;
}

}  // namespace curveshow::fdlibm
