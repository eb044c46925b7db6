// Decimal text to the nearest double in integer arithmetic alone, for
// standard libraries without std::from_chars for doubles. Their strtod
// works in a software long double, 7 KB of the page's gzipped module; this
// comes to under 2 KB, and reads what from_chars reads.
#pragma once

#include <string_view>

namespace curveshow {

// The whole text as a decimal: an optional '-', digits with an optional
// '.' (a digit on one side of it at least), an optional exponent ('e' or
// 'E', an optional sign, digits). The nearest double, half to even, as
// std::from_chars gives it; false for any other text, and for a value no
// finite double holds (past the largest, or a non-zero that rounds to 0).
bool ReadDecimal(std::string_view text, double* out);

}  // namespace curveshow
