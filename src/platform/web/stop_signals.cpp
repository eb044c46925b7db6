// Node's command line runs the program in a worker thread
// (curveshow-node.mjs): Ctrl-C and SIGTERM reach Node's main thread, whose
// handlers run only between its tasks, and which sets a flag in memory it
// shares with the worker. The program looks at that flag when the run polls.
// The page's module has no signals: its flag is never set.
#include "platform/stop_signals.h"

#include <emscripten.h>

EM_JS(int, curveshow_stop_signal_arrived, (),
      { return Module['stopSignalArrived'] ? Module['stopSignalArrived']() : 0; });

namespace curveshow {
namespace {

StopRequest g_stop;

}  // namespace

const StopRequest& CatchStopSignals() { return g_stop; }

void PollStopSignals() {
  if (!g_stop.requested() && curveshow_stop_signal_arrived() != 0) g_stop.Request();
}

}  // namespace curveshow
