/*
 * Ranks how a run ended: an interrupt outranks a failed output, which outranks a fault.
 */
#include "app/cli/exit_status.h"

namespace curveshow {

int ExitStatusFor(const RunEnd& end) {
  if (end.interrupted) return kExitInterrupted;
  if (end.output_failed) return kExitFailure;
  if (end.show == StepResult::kFaulted) return kExitFault;
  return kExitOk;
}

}  // namespace curveshow
