// The program's exit statuses, and the one a run ends with, decided in one
// place for the headless and the window runs alike.
#pragma once

#include "show/curve_show.h"

namespace curveshow {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFault = 3;
inline constexpr int kExitInterrupted = 130;

struct RunEnd {
  StepResult show = StepResult::kEnded;  // how the show's loop ended
  bool interrupted = false;              // a signal asked the run to stop (SIGINT, SIGTERM)
  bool output_failed = false;            // an output could not be made or written
};

// 130 for an interrupt (nothing is written then), 1 for an output that
// failed, 3 for a show that faulted (its outputs are not kept), and 0
// otherwise: a show that ran to its end or its last scene, or that the user
// ended in its window.
int ExitStatusFor(const RunEnd& end);

}  // namespace curveshow
