// The bits of the show's arithmetic, the same on every processor: sine and
// cosine over the whole range of arguments the show gives them, and the
// numeric helpers and formulas that turn them into points, hashed and
// checked against digests pinned on x86-64; and the faster ways to the same
// sines and cosines (both of one argument, two arguments side by side in
// vector lanes) checked value for value against them.
//
// The pinned draw-call logs cannot see a last-bit change: each point is
// rounded to a pixel and nothing feeds back, so a multiply-add fused by the
// compiler (the default on ARM) or the x87's double rounding moves thousands
// of these values and not one pixel. This program sees it. It is built for
// every target, cross builds included, and tests/cross/cross_test.sh runs it under
// qemu-user. It prints a line per digest and "N passed, N failed"; exit
// status 1 if any digest or value differs.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>

#include "show/bit_cast.h"
#include "show/mul_div.h"
#include "show/numeric.h"
#include "show/trig.h"

namespace curveshow {
namespace {

// FNV-1a over the bytes of each value, least significant first whatever the
// processor's byte order.
class Digest {
 public:
  void Add(std::uint64_t bits) {
    for (int i = 0; i < 8; ++i) {
      hash_ = (hash_ ^ ((bits >> (8 * i)) & 0xff)) * 0x100000001b3;
    }
    ++count_;
  }
  void Add(double v) { Add(BitCast<std::uint64_t>(v)); }
  void Add(float v) { Add(std::uint64_t{BitCast<std::uint32_t>(v)}); }
  void Add(std::int32_t v) { Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))); }

  std::uint64_t hash() const { return hash_; }
  std::int64_t count() const { return count_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325;
  std::int64_t count_ = 0;
};

// The frequencies the show multiplies its angles by: epicycles (mx, my) and
// main circles and figures (f, a, and the figures' fixed 3.005, 2.005, 2).
constexpr double kEpicycle[] = {-4.5, -4, -3, -1.8, 1.8, -1.5, 5, 3, -6};
constexpr double kMain[] = {1, 1.005, 3, 3.005, 2.005, 2};

// A loop as the show runs it: t a single, stepped in single precision; the
// phase lag k and the radii drift by double amounts rounded to single.
struct Sweep {
  float start;
  float end;
  float step;
  double drift;  // per step, added to k
};

// The finest loop of the show (scene 1's), then the longest (scene 20's)
// with k rising as in scenes 3 and 18, which takes the angles past the
// largest the show reaches (about 6 * 9970).
constexpr Sweep kSweeps[] = {
    {0.01f, 50.0f, 0.0001f, -0.00003},
    {0.01f, 10000.0f, 0.01f, 0.00016},
};

struct Digests {
  Digest trig;     // Sin and Cos
  Digest helpers;  // what numeric.h and the show's formulas make of them
  Digest wide;     // MulAddDivide, the canvas's and the clock's wide arithmetic
  // SinCos, one or two at a time, against Sin and Cos
  std::int64_t at_once_values = 0;
  std::int64_t at_once_differ = 0;
};

Digests Run() {
  Digests d;
  const double cx = 320;  // a 640x480 drawing's centre
  const double cy = 240;
  std::int64_t i = 0;
  for (const Sweep& sweep : kSweeps) {
    float k = 0;
    float outer = ToSingle(cx / 3);
    float inner = ToSingle(cx / 10);
    for (float t = sweep.start; t <= sweep.end; t = t + sweep.step, ++i) {
      k = AddDrift(k, sweep.drift);
      outer = AddDrift(outer, -0.001);
      inner = AddDrift(inner, 0.001);
      const double lagged = static_cast<double>(t) + static_cast<double>(k);
      const double epicycle = kEpicycle[i % std::size(kEpicycle)] * lagged;
      const double main = kMain[i % std::size(kMain)] * static_cast<double>(t);
      const double c1 = Cos(epicycle);
      const double s1 = Sin(epicycle);
      const double c2 = Cos(main);
      const double s2 = Sin(main);
      for (const double v : {c1, s1, c2, s2}) d.trig.Add(v);
      // Both at once, one argument or two side by side, and sine's oddness
      // (the show takes a negated angle's sine as the negated sine).
      const auto [epicycle_both, main_both] = SinCos(epicycle, main);
      const SinAndCos one = SinCos(epicycle);
      const auto same = [&d](double got, double want) {
        ++d.at_once_values;
        d.at_once_differ += BitCast<std::uint64_t>(got) != BitCast<std::uint64_t>(want);
      };
      same(epicycle_both.cos, c1);
      same(epicycle_both.sin, s1);
      same(main_both.cos, c2);
      same(main_both.sin, s2);
      same(one.cos, c1);
      same(one.sin, s1);
      same(-Sin(-epicycle), s1);

      // A trace's point, a figure's point, and the colours made from them.
      const double r = inner;
      const double R = outer;
      const std::int32_t x = ToInt32(cx + (r * c1 + R * c2));
      const std::int32_t y = ToInt32(cy + (r * s1 + R * s2));
      const std::int32_t fx = ToInt32(cx + (c1 + s2) * R);
      const std::int32_t fy = ToInt32(cy + (c2 - s1) * R);
      for (const std::int32_t v : {x, y, fx, fy}) d.helpers.Add(v);
      d.helpers.Add(std::int32_t{ToInt16(Divide(fx, cx) * 200 + 55)});
      d.helpers.Add(ToInt32(static_cast<double>(t) / 5000 * 16777215));
      d.helpers.Add(k);
      d.helpers.Add(outer);
      d.helpers.Add(inner);
    }
  }
  // Ties: halves and quarters round to even.
  for (int q = -4000; q <= 4000; ++q) d.helpers.Add(RoundHalfEven(q * 0.25));

  // Operands of every length, which 32-bit processors take in pieces.
  std::mt19937_64 random(17);
  const auto operand = [&random] { return random() >> (random() % 64); };
  for (int n = 0; n < 200000; ++n) {
    const std::uint64_t a = operand(), b = operand(), c = operand(), divisor = operand();
    if (a >= divisor) continue;  // keeps the quotient within 64 bits
    const QuotientRemainder q = MulAddDivide(a, b, c, divisor);
    d.wide.Add(q.quotient);
    d.wide.Add(q.remainder);
  }
  return d;
}

// Pinned on x86-64 with SSE2 arithmetic and no contraction.
constexpr std::uint64_t kTrigDigest = 0x6b374f2bdc24a8d2;
constexpr std::uint64_t kHelpersDigest = 0x6a0321682be2a0bb;
constexpr std::uint64_t kWideDigest = 0x4a90648db2687a22;

bool Check(const char* name, const Digest& digest, std::uint64_t want) {
  const bool ok = digest.hash() == want;
  std::printf("%s: %" PRId64 " values, digest %016" PRIx64 "%s\n", name, digest.count(), digest.hash(),
              ok ? "" : " DIFFERS");
  if (!ok) std::printf("  want %016" PRIx64 "\n", want);
  return ok;
}

int Main() {
  const Digests d = Run();
  int failed = 0;
  failed += !Check("sin and cos", d.trig, kTrigDigest);
  failed += !Check("numeric helpers", d.helpers, kHelpersDigest);
  failed += !Check("wide products", d.wide, kWideDigest);
  std::printf("sin and cos at once: %" PRId64 " values, %" PRId64 " differ\n", d.at_once_values, d.at_once_differ);
  failed += d.at_once_differ != 0;
  std::printf("%d passed, %d failed\n", 4 - failed, failed);
  return failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace curveshow

int main() { return curveshow::Main(); }
