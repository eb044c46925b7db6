/*
 * Maps each fault kind to a short lowercase name for reports.
 */
#include "show/numeric.h"

namespace curveshow {

const char* FaultName(FaultKind kind) {
  switch (kind) {
    case FaultKind::kOverflow: return "overflow";
    case FaultKind::kDivisionByZero: return "division-by-zero";
  }
  // Reached only by a value outside both enumerators.
  return "unknown";
}

}  // namespace curveshow
