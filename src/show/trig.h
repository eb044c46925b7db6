// Sine and cosine of the show's own, computed the same way on every platform.
// The C library's sin and cos differ from one system to the next, and glibc's
// even from one processor to the next (it picks a fused multiply-add variant
// where the processor has one); these use only IEEE double arithmetic, so
// every build and machine gets the same bits for the same argument.
#pragma once

#include <array>

namespace curveshow {

// Within 1 ulp of the true value; NaN for infinities and NaN.
double Sin(double x);
double Cos(double x);

// Both of one argument, the same bits as Sin and Cos, for the price of one
// argument reduction.
struct SinAndCos {
  double sin;
  double cos;
};
SinAndCos SinCos(double x);

// Both of two arguments at once, each with the same bits as SinCos: the two
// are worked side by side.
std::array<SinAndCos, 2> SinCos(double a, double b);

}  // namespace curveshow
