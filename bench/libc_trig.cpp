// The yardstick for the show's own sine and cosine: the same functions
// answered by the C library. Only the benchmark's second copy of the show is
// built with this file; the show itself never is.
#include <cmath>

#include "show/trig.h"

namespace curveshow {

double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }

// Both at once as the C library does them best: the compiler makes this one
// call of sincos where the library has it.
SinAndCos SinCos(double x) { return {std::sin(x), std::cos(x)}; }
std::array<SinAndCos, 2> SinCos(double a, double b) { return {SinCos(a), SinCos(b)}; }

}  // namespace curveshow
