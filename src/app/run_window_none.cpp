#include "app/app.h"

namespace curveshow {

// Builds without a window backend can only render headless.
int RunWindow(const Options&) {
  Complain("this build has no window; use --headless to render without one");
  return kExitFailure;
}

}  // namespace curveshow
