// The program as a whole: options, outputs, the chosen backend and the show.
#pragma once

#include "app/cli/options.h"
#include "platform/entry.h"
#include "show/curve_show.h"

namespace curveshow {

// Plays the show with no window; returns the exit status.
int RunHeadless(const Options& options);

// Plays the show in a window; returns the exit status.
int RunWindow(const Options& options);

// One line naming the fault, the scene and the step.
std::string DescribeFault(const FaultReport& fault);

}  // namespace curveshow
