// The show's numeric rules: ties-to-even conversions that fault out of range,
// drift updates and radius set-ups. Every point of the show goes through
// these, so they must be bit-exact on every platform.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

// Every operation must round once, to the width of its type. The x87 unit of
// 32-bit x86 keeps 64-bit significands and rounds twice, and silently draws a
// different show: such a build is refused here.
static_assert(FLT_EVAL_METHOD == 0,
              "curveshow needs plain IEEE single and double arithmetic: on 32-bit x86 build with "
              "-msse2 -mfpmath=sse (SSE2), not the x87's");

namespace curveshow {

enum class FaultKind {
  kOverflow,        // a conversion out of range, or a NaN
  kDivisionByZero,  // includes 0 / 0
};

// Thrown by a numeric rule that the show cannot get past. The stepper catches
// it at the step boundary, so nothing more is drawn after it.
struct ShowFault {
  FaultKind kind;
};

const char* FaultName(FaultKind kind);  // "overflow", "division-by-zero"

// Rounds to the nearest integer, ties to even. Adding and removing 1.5 * 2^52
// leaves no fraction bits, so the default IEEE rounding does the work; the
// caller has already ruled out |v| >= 2^51.
inline double RoundHalfEven(double v) {
  constexpr double kShifter = 6755399441055744.0;  // 1.5 * 2^52
  return (v + kShifter) - kShifter;
}

// int32(v): round half to even; NaN or a result outside int32 is an overflow.
inline std::int32_t ToInt32(double v) {
  if (!(std::fabs(v) < 2251799813685248.0)) throw ShowFault{FaultKind::kOverflow};
  const double r = RoundHalfEven(v);
  if (r < -2147483648.0 || r > 2147483647.0) throw ShowFault{FaultKind::kOverflow};
  return static_cast<std::int32_t>(r);
}

// int16(v): the same rounding into 16 bits.
inline std::int16_t ToInt16(double v) {
  if (!(std::fabs(v) < 2251799813685248.0)) throw ShowFault{FaultKind::kOverflow};
  const double r = RoundHalfEven(v);
  if (r < -32768.0 || r > 32767.0) throw ShowFault{FaultKind::kOverflow};
  return static_cast<std::int16_t>(r);
}

// A 32-bit value stored into a 16-bit field keeps its value or overflows.
inline std::int16_t NarrowToInt16(std::int32_t v) {
  if (v < -32768 || v > 32767) throw ShowFault{FaultKind::kOverflow};
  return static_cast<std::int16_t>(v);
}

// Double division that faults on a zero divisor instead of yielding inf/NaN.
inline double Divide(double num, double den) {
  if (den == 0.0) throw ShowFault{FaultKind::kDivisionByZero};
  return num / den;
}

// A single rounded back from a double; a finite value too large for a single
// is a floating-point overflow, not infinity.
inline float ToSingle(double v) {
  const float f = static_cast<float>(v);
  if (std::isinf(f) && !std::isinf(v)) throw ShowFault{FaultKind::kOverflow};
  return f;
}

// Drift: the sum is formed in double precision and only the result is rounded
// to single, so a small amount moves a large value by whole single steps.
inline float AddDrift(float v, double amount) { return ToSingle(static_cast<double>(v) + amount); }

}  // namespace curveshow
