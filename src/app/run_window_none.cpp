#include <cstdio>

#include "app/app.h"

namespace curveshow {

void ShowNoSettingsMessage(std::uint64_t) { std::puts("The curve show has no settings to change."); }

// Builds without a window backend can only render headless.
int RunWindow(const Options&) {
  Complain("this build has no window; use --headless to render without one");
  return kExitFailure;
}

}  // namespace curveshow
