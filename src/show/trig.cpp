// Sine and cosine after fdlibm, the library Java's StrictMath pins its
// results to for the same reason the show needs it: the same bits on every
// machine. Taken from the copy of fdlibm in newlib (Debian's newlib-source,
// libm/math: s_sin.c, s_cos.c, k_sin.c, k_cos.c, e_rem_pio2.c, k_rem_pio2.c)
// and put into C++ with its arithmetic unchanged, operation for operation.
//
// ====================================================
// Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
//
// Developed at SunPro, a Sun Microsystems, Inc. business.
// Permission to use, copy, modify, and distribute this
// software is freely granted, provided that this notice
// is preserved.
// ====================================================
#include "show/trig.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "show/bit_cast.h"
#include "show/trig_constants.h"
#include "show/trig_lanes.h"

namespace curveshow {
namespace {

using namespace fdlibm;

std::int32_t HighWord(double x) { return static_cast<std::int32_t>(BitCast<std::uint64_t>(x) >> 32); }

std::uint32_t LowWord(double x) { return static_cast<std::uint32_t>(BitCast<std::uint64_t>(x)); }

double FromWords(std::int32_t high, std::uint32_t low) {
  return BitCast<double>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32 | low);
}

// sin(x + y) on [-pi/4, pi/4], y the tail of x; has_tail is false when y is 0.
double KernelSin(double x, double y, bool has_tail) {
  const std::int32_t ix = HighWord(x) & 0x7fffffff;
  if (ix < kTinyBelow) return x;
  const double z = x * x;
  const double v = z * x;
  const double r = kS[1] + z * (kS[2] + z * (kS[3] + z * (kS[4] + z * kS[5])));
  if (!has_tail) return x + v * (kS[0] + z * r);
  return x - ((z * (0.5 * y - v * r) - y) - v * kS[0]);
}

// cos(x + y) on [-pi/4, pi/4], y the tail of x.
double KernelCos(double x, double y) {
  const std::int32_t ix = HighWord(x) & 0x7fffffff;
  if (ix < kTinyBelow) return 1.0;
  const double z = x * x;
  const double r = z * (kC[0] + z * (kC[1] + z * (kC[2] + z * (kC[3] + z * (kC[4] + z * kC[5])))));
  // cos(x) = (1 - qx) - ((z/2 - qx) - (z*r - x*y)) with qx = x/4 rounded,
  // or 0.28125 from |x| > 0.78125, keeps the first subtraction exact. Under
  // |x| = 0.3 qx is 0, which leaves 1 - (z/2 - (z*r - x*y)) exactly. Chosen
  // without a branch: which side of 0.3 a reduced argument falls is a coin
  // toss the processor would lose a third of the time.
  std::uint64_t qx_bits = std::uint64_t{static_cast<std::uint32_t>(ix - 0x00200000)} << 32;
  if (ix > kQxFixedAbove) qx_bits = BitCast<std::uint64_t>(kQxFixed);
  if (ix < kQxZeroBelow) qx_bits = 0;
  const double qx = BitCast<double>(qx_bits);
  const double hz = 0.5 * z - qx;
  const double a = 1.0 - qx;
  return a - (hz - (z * r - x * y));
}

// 2/pi in 24-bit pieces: 396 hex digits.
constexpr std::int32_t kTwoOverPi[] = {
    0xA2F983, 0x6E4E44, 0x1529FC, 0x2757D1, 0xF534DD, 0xC0DB62, 0x95993C, 0x439041, 0xFE5163, 0xABDEBB, 0xC561B7,
    0x246E3A, 0x424DD2, 0xE00649, 0x2EEA09, 0xD1921C, 0xFE1DEB, 0x1CB129, 0xA73EE8, 0x8235F5, 0x2EBB44, 0x84E99C,
    0x7026B4, 0x5F7E41, 0x3991D6, 0x398353, 0x39F49C, 0x845F8B, 0xBDF928, 0x3B1FF8, 0x97FFDE, 0x05980F, 0xEF2F11,
    0x8B5A0A, 0x6D1F6D, 0x367ECF, 0x27CB09, 0xB74F46, 0x3F669E, 0x5FEA2D, 0x7527BA, 0xC7EBE5, 0xF17B3D, 0x0739F7,
    0x8A5292, 0xEA6BFB, 0x5FB11F, 0x8D5D08, 0x560330, 0x46FC7B, 0x6BABF0, 0xCFBC20, 0x9AF436, 0x1DA9E3, 0x91615E,
    0xE61B08, 0x659985, 0x5F14A0, 0x68408D, 0xFFD880, 0x4D7327, 0x310606, 0x1556CA, 0x73A8C9, 0x60E27B, 0xC08C6B,
};

// pi/2 in pieces of 24 bits.
constexpr double kPiOver2Pieces[] = {
    1.57079625129699707031e+00,  // 0x3FF921FB, 0x40000000
    7.54978941586159635335e-08,  // 0x3E74442D, 0x00000000
    5.39030252995776476554e-15,  // 0x3CF84698, 0x80000000
    3.28200341580791294123e-22,  // 0x3B78CC51, 0x60000000
    1.27065575308067607349e-29,  // 0x39F01B83, 0x80000000
    1.22933308981111328932e-36,  // 0x387A2520, 0x40000000
    2.73370053816464559624e-44,  // 0x36E38222, 0x80000000
    2.16741683877804819444e-51,  // 0x3569F31D, 0x00000000
};

constexpr double kTwo24 = 1.67772160000000000000e+07;   // 0x41700000, 0x00000000
constexpr double kTwoM24 = 5.96046447753906250000e-08;  // 0x3E700000, 0x00000000

// Payne and Hanek's reduction for large arguments, at double precision
// (fdlibm's prec 2): x[0..nx-1] are 24-bit pieces of the argument scaled by
// 2^-e0; y[0] + y[1] receives the remainder, and the result is the low three
// bits of the quotient.
int KernelRemPio2(const double* x, double* y, int e0, int nx) {
  constexpr int kJk = 4;  // terms of 2/pi for double precision, before any more are needed
  const int jp = kJk;
  std::int32_t iq[20];
  double f[20] = {}, fq[20] = {}, q[20] = {};  // zeroed: only what the reduction writes is read

  const int jx = nx - 1;
  int jv = (e0 - 3) / 24;
  if (jv < 0) jv = 0;
  int q0 = e0 - 24 * (jv + 1);

  // f[0] to f[jx + jk], where f[jx + jk] = kTwoOverPi[jv + jk].
  for (int i = 0, j = jv - jx; i <= jx + kJk; ++i, ++j) f[i] = j < 0 ? 0.0 : static_cast<double>(kTwoOverPi[j]);
  for (int i = 0; i <= kJk; ++i) {
    double fw = 0.0;
    for (int j = 0; j <= jx; ++j) fw += x[j] * f[jx + i - j];
    q[i] = fw;
  }

  int jz = kJk;
  std::int32_t n = 0;
  std::int32_t ih = 0;
  double z = 0;
  for (;;) {
    // Distil q[] into iq[], most significant last.
    int i = 0;
    z = q[jz];
    for (int j = jz; j > 0; ++i, --j) {
      const double fw = static_cast<double>(static_cast<std::int32_t>(kTwoM24 * z));
      iq[i] = static_cast<std::int32_t>(z - kTwo24 * fw);
      z = q[j - 1] + fw;
    }

    z = std::scalbn(z, q0);
    z -= 8.0 * std::floor(z * 0.125);  // trim off the integer part from 8 up
    n = static_cast<std::int32_t>(z);
    z -= static_cast<double>(n);
    ih = 0;
    if (q0 > 0) {  // iq[jz - 1] is needed for n
      i = iq[jz - 1] >> (24 - q0);
      n += i;
      iq[jz - 1] -= i << (24 - q0);
      ih = iq[jz - 1] >> (23 - q0);
    } else if (q0 == 0) {
      ih = iq[jz - 1] >> 23;
    } else if (z >= 0.5) {
      ih = 2;
    }

    if (ih > 0) {  // the fraction is past one half: take 1 - it
      n += 1;
      std::int32_t carry = 0;
      for (i = 0; i < jz; ++i) {
        const std::int32_t j = iq[i];
        if (carry == 0) {
          if (j != 0) {
            carry = 1;
            iq[i] = 0x1000000 - j;
          }
        } else {
          iq[i] = 0xffffff - j;
        }
      }
      if (q0 == 1) iq[jz - 1] &= 0x7fffff;
      if (q0 == 2) iq[jz - 1] &= 0x3fffff;
      if (ih == 2) {
        z = 1.0 - z;
        if (carry != 0) z -= std::scalbn(1.0, q0);
      }
    }

    // All of the fraction cancelled: take more terms of 2/pi and go again.
    if (z == 0.0) {
      std::int32_t j = 0;
      for (i = jz - 1; i >= kJk; --i) j |= iq[i];
      if (j == 0) {
        int k = 1;
        while (iq[kJk - k] == 0) ++k;
        for (i = jz + 1; i <= jz + k; ++i) {
          f[jx + i] = static_cast<double>(kTwoOverPi[jv + i]);
          double fw = 0.0;
          for (int m = 0; m <= jx; ++m) fw += x[m] * f[jx + i - m];
          q[i] = fw;
        }
        jz += k;
        continue;
      }
    }
    break;
  }

  // Chop off zero terms, or break z into 24-bit pieces.
  if (z == 0.0) {
    jz -= 1;
    q0 -= 24;
    while (iq[jz] == 0) {
      jz--;
      q0 -= 24;
    }
  } else {
    z = std::scalbn(z, -q0);
    if (z >= kTwo24) {
      const double fw = static_cast<double>(static_cast<std::int32_t>(kTwoM24 * z));
      iq[jz] = static_cast<std::int32_t>(z - kTwo24 * fw);
      jz += 1;
      q0 += 24;
      iq[jz] = static_cast<std::int32_t>(fw);
    } else {
      iq[jz] = static_cast<std::int32_t>(z);
    }
  }

  // The integer pieces as doubles, times pi/2.
  double fw = std::scalbn(1.0, q0);
  for (int i = jz; i >= 0; --i) {
    q[i] = fw * static_cast<double>(iq[i]);
    fw *= kTwoM24;
  }
  for (int i = jz; i >= 0; --i) {
    fw = 0.0;
    for (int k = 0; k <= jp && k <= jz - i; ++k) fw += kPiOver2Pieces[k] * q[i + k];
    fq[jz - i] = fw;
  }

  // Compress fq[] into y[0] + y[1].
  fw = 0.0;
  for (int i = jz; i >= 0; --i) fw += fq[i];
  y[0] = ih == 0 ? fw : -fw;
  fw = fq[0] - fw;
  for (int i = 1; i <= jz; ++i) fw += fq[i];
  y[1] = ih == 0 ? fw : -fw;
  return n & 7;
}

// The high words of n*pi/2 for n from 1 to 32.
constexpr std::int32_t kNPiOver2High[] = {
    0x3FF921FB, 0x400921FB, 0x4012D97C, 0x401921FB, 0x401F6A7A, 0x4022D97C, 0x4025FDBB, 0x402921FB,
    0x402C463A, 0x402F6A7A, 0x4031475C, 0x4032D97C, 0x40346B9C, 0x4035FDBB, 0x40378FDB, 0x403921FB,
    0x403AB41B, 0x403C463A, 0x403DD85A, 0x403F6A7A, 0x40407E4C, 0x4041475C, 0x4042106C, 0x4042D97C,
    0x4043A28C, 0x40446B9C, 0x404534AC, 0x4045FDBB, 0x4046C6CB, 0x40478FDB, 0x404858EB, 0x404921FB,
};
// x - n*pi/2 as y[0] + y[1], for finite |x| > pi/4; returns n.
std::int32_t RemPio2(double x, double* y) {
  const std::int32_t hx = HighWord(x);
  const std::int32_t ix = hx & 0x7fffffff;
  if (ix < kSmallBelow) {  // n is 1 or -1
    if (hx > 0) {
      double z = x - kPio2_1;
      if (ix != 0x3ff921fb) {  // 33 + 53 bits of pi are enough
        y[0] = z - kPio2_1t;
        y[1] = (z - y[0]) - kPio2_1t;
      } else {  // near pi/2: 33 + 33 + 53 bits
        z -= kPio2_2;
        y[0] = z - kPio2_2t;
        y[1] = (z - y[0]) - kPio2_2t;
      }
      return 1;
    }
    double z = x + kPio2_1;
    if (ix != 0x3ff921fb) {
      y[0] = z + kPio2_1t;
      y[1] = (z - y[0]) + kPio2_1t;
    } else {
      z += kPio2_2;
      y[0] = z + kPio2_2t;
      y[1] = (z - y[0]) + kPio2_2t;
    }
    return -1;
  }

  if (ix <= kMediumUpTo) {  // the medium size
    double t = std::fabs(x);
    const std::int32_t n = static_cast<std::int32_t>(t * kInvPio2 + 0.5);
    const double fn = static_cast<double>(n);
    double r = t - fn * kPio2_1;
    double w = fn * kPio2_1t;  // first round, good to 85 bits
    if (n < 32 && ix != kNPiOver2High[n - 1]) {
      y[0] = r - w;  // no cancellation
    } else {
      const std::int32_t j = ix >> 20;
      y[0] = r - w;
      std::int32_t i = j - ((HighWord(y[0]) >> 20) & 0x7ff);
      if (i > 16) {  // second round, good to 118 bits
        t = r;
        w = fn * kPio2_2;
        r = t - w;
        w = fn * kPio2_2t - ((t - r) - w);
        y[0] = r - w;
        i = j - ((HighWord(y[0]) >> 20) & 0x7ff);
        if (i > 49) {  // third round, 151 bits: enough for every double
          t = r;
          w = fn * kPio2_3;
          r = t - w;
          w = fn * kPio2_3t - ((t - r) - w);
          y[0] = r - w;
        }
      }
    }
    y[1] = (r - y[0]) - w;
    if (hx < 0) {
      y[0] = -y[0];
      y[1] = -y[1];
      return -n;
    }
    return n;
  }

  // Large arguments: z = |x| scaled by 2^-e0 into [2^23, 2^24), in three
  // pieces of 24 bits.
  const int e0 = (ix >> 20) - 1046;
  double z = FromWords(ix - (e0 << 20), LowWord(x));
  double tx[3];
  for (int i = 0; i < 2; ++i) {
    tx[i] = static_cast<double>(static_cast<std::int32_t>(z));
    z = (z - tx[i]) * kTwo24;
  }
  tx[2] = z;
  int nx = 3;
  while (tx[nx - 1] == 0.0) nx--;
  const std::int32_t n = KernelRemPio2(tx, y, e0, nx);
  if (hx < 0) {
    y[0] = -y[0];
    y[1] = -y[1];
    return -n;
  }
  return n;
}

constexpr std::int32_t kPiOver4High = 0x3fe921fb;  // |x| up to this needs no reduction
constexpr std::int32_t kInfinityHigh = 0x7ff00000;

// sin(n*pi/2 + y) from sin y and cos y: by n mod 4, sin y, cos y, -sin y,
// -cos y. cos(x) is sin(x + pi/2), one quadrant on. Chosen and negated on
// the bits, without a branch on the quadrant, which the processor cannot
// guess: the same values a switch would give.
double InQuadrant(double sin_y, double cos_y, std::uint32_t n) {
  const std::uint64_t odd = 0 - std::uint64_t{n & 1};
  const std::uint64_t bits = (BitCast<std::uint64_t>(cos_y) & odd) | (BitCast<std::uint64_t>(sin_y) & ~odd);
  return BitCast<double>(bits ^ (std::uint64_t{n & 2} << 62));
}

}  // namespace

double Sin(double x) {
  const std::int32_t ix = HighWord(x) & 0x7fffffff;
  if (ix <= kPiOver4High) return KernelSin(x, 0.0, false);
  if (ix >= kInfinityHigh) return x - x;  // NaN
  double y[2];
  const std::uint32_t n = static_cast<std::uint32_t>(RemPio2(x, y));
  return InQuadrant(KernelSin(y[0], y[1], true), KernelCos(y[0], y[1]), n);
}

double Cos(double x) {
  const std::int32_t ix = HighWord(x) & 0x7fffffff;
  if (ix <= kPiOver4High) return KernelCos(x, 0.0);
  if (ix >= kInfinityHigh) return x - x;
  double y[2];
  const std::uint32_t n = static_cast<std::uint32_t>(RemPio2(x, y));
  return InQuadrant(KernelSin(y[0], y[1], true), KernelCos(y[0], y[1]), n + 1);
}

SinAndCos SinCos(double x) {
  const std::int32_t ix = HighWord(x) & 0x7fffffff;
  if (ix <= kPiOver4High) return {KernelSin(x, 0.0, false), KernelCos(x, 0.0)};
  if (ix >= kInfinityHigh) return {x - x, x - x};
  double y[2];
  const std::uint32_t n = static_cast<std::uint32_t>(RemPio2(x, y));
  const double sin_y = KernelSin(y[0], y[1], true);
  const double cos_y = KernelCos(y[0], y[1]);
  return {InQuadrant(sin_y, cos_y, n), InQuadrant(sin_y, cos_y, n + 1)};
}

namespace {

// Two arguments side by side in the lanes of one register where the
// processor has them (SSE2, NEON, wasm SIMD; elsewhere the compiler does lane
// after lane), each lane doing exactly the operations of the one-argument
// path above: IEEE operations element by element, and nothing fused, as
// -ffp-contract=off holds for vectors too.
using trig_lanes::LaneBits;
using trig_lanes::LaneInt32;
using trig_lanes::LaneMask;
using trig_lanes::Lanes;

Lanes AbsLanes(Lanes v) { return BitCast<Lanes>(BitCast<LaneBits>(v) & 0x7fffffffffffffff); }

Lanes Select(LaneMask mask, Lanes yes, Lanes no) {
  const LaneBits m = BitCast<LaneBits>(mask);
  return BitCast<Lanes>((BitCast<LaneBits>(yes) & m) | (BitCast<LaneBits>(no) & ~m));
}

// As InQuadrant, for each lane's n (any integer type's low bits will do).
Lanes InQuadrantLanes(Lanes sin_y, Lanes cos_y, LaneBits n) {
  const LaneMask odd = BitCast<LaneMask>(LaneBits{0, 0} - (n & 1));
  return BitCast<Lanes>(BitCast<LaneBits>(Select(odd, cos_y, sin_y)) ^ ((n & 2) << 62));
}

}  // namespace

std::array<SinAndCos, 2> SinCos(double a, double b) {
  // The show's arguments are nearly all of the medium size, above 3pi/4 and
  // up to 2^19 pi/2, where one or two rounds of RemPio2's reduction are
  // enough: that path runs in the lanes. A lane that needs any other (small
  // or large arguments, a third round) is done again alone.
  constexpr std::uint64_t kSignBit = 0x8000000000000000;
  constexpr std::uint64_t kExponent = 0x7ff0000000000000;
  const trig_lanes::Constants& k = trig_lanes::kConstants;
  const Lanes x = {a, b};
  const LaneBits sign = BitCast<LaneBits>(x) & kSignBit;
  const Lanes t = BitCast<Lanes>(BitCast<LaneBits>(x) & ~kSignBit);
  // High words from kSmallBelow to kMediumUpTo, compared as doubles.
  LaneMask medium = (t >= k.medium_from) & (t < k.medium_to);

  const LaneInt32 n = __builtin_convertvector(t * k.inv_pio2 + k.half, LaneInt32);
  const Lanes fn = __builtin_convertvector(n, Lanes);
  Lanes r = t - fn * k.pio2_1;
  Lanes w = fn * k.pio2_1t;
  Lanes y0 = r - w;
  // RemPio2 goes a second round where more than 16 bits cancelled (|x|'s
  // exponent less y0's is over 16: |y0| under 2^(e - 16), e |x|'s exponent),
  // unless n is under 32 and |x| is not in n pi/2's high word.
  const LaneBits exponent = BitCast<LaneBits>(t) & kExponent;
  LaneMask second = AbsLanes(y0) < BitCast<Lanes>(exponent - (LaneBits{16, 16} << 52));
  const auto one_round = [](double x, std::int32_t n) {
    return n >= 1 && n < 32 && (HighWord(x) & 0x7fffffff) != kNPiOver2High[n - 1];
  };
  second &= ~LaneMask{one_round(a, n[0]) ? -1 : 0, one_round(b, n[1]) ? -1 : 0};
  if (second[0] | second[1]) {
    const Lanes r1 = r;
    const Lanes w1 = fn * k.pio2_2;
    const Lanes r2 = r1 - w1;
    const Lanes w2 = fn * k.pio2_2t - ((r1 - r2) - w1);
    const Lanes y0_2 = r2 - w2;
    // A third round where over 49 bits cancelled: left to the lane alone.
    medium &= ~(second & (AbsLanes(y0_2) < BitCast<Lanes>(exponent - (LaneBits{49, 49} << 52))));
    r = Select(second, r2, r);
    w = Select(second, w2, w);
    y0 = Select(second, y0_2, y0);
  }
  Lanes y1 = (r - y0) - w;
  // A negative x reduces as -x does, with y and n negated.
  y0 = BitCast<Lanes>(BitCast<LaneBits>(y0) ^ sign);
  y1 = BitCast<Lanes>(BitCast<LaneBits>(y1) ^ sign);
  // n's low bits from the double: fn + 2^52 keeps the integer in its low bits.
  const LaneBits negative = LaneBits{0, 0} - (sign >> 63);
  const LaneBits n_bits = ((BitCast<LaneBits>(fn + k.two_52) ^ negative) - negative);

  // KernelSin(y0, y1, true) and KernelCos(y0, y1), lane by lane.
  const Lanes ay = AbsLanes(y0);
  const LaneMask tiny = ay < k.tiny;  // |y0| < 2^-27
  const Lanes z = y0 * y0;
  const Lanes v = z * y0;
  const Lanes rs = k.s[1] + z * (k.s[2] + z * (k.s[3] + z * (k.s[4] + z * k.s[5])));
  const Lanes sin_y = Select(tiny, y0, y0 - ((z * (k.half * y1 - v * rs) - y1) - v * k.s[0]));
  const Lanes rc = z * (k.c[0] + z * (k.c[1] + z * (k.c[2] + z * (k.c[3] + z * (k.c[4] + z * k.c[5])))));
  Lanes qx = BitCast<Lanes>((BitCast<LaneBits>(ay) & 0xffffffff00000000) - (LaneBits{1, 1} << 53));
  qx = Select(ay >= k.qx_fixed_from, k.qx_fixed, qx);
  qx = Select(ay < k.qx_zero_below, Lanes{0, 0}, qx);
  const Lanes hz = k.half * z - qx;
  const Lanes one_less = k.one - qx;
  const Lanes cos_y = Select(tiny, k.one, one_less - (hz - (z * rc - y0 * y1)));

  const Lanes sines = InQuadrantLanes(sin_y, cos_y, n_bits);
  const Lanes cosines = InQuadrantLanes(sin_y, cos_y, n_bits + 1);
  std::array<SinAndCos, 2> result = {SinAndCos{sines[0], cosines[0]}, SinAndCos{sines[1], cosines[1]}};
  if (!medium[0]) result[0] = SinCos(a);
  if (!medium[1]) result[1] = SinCos(b);
  return result;
}

}  // namespace curveshow
