#include "platform/stop_signals.h"

#include <stdlib.h>

#include <csignal>

namespace curveshow {
namespace {

StopRequest g_stop;
volatile std::sig_atomic_t g_exit_status = -1;

// The C runtime calls this on its console-control thread for Ctrl-C, and
// for a console closed or a session ending.
extern "C" void OnStop(int signal) {
  if (g_exit_status >= 0) _exit(g_exit_status);
  g_stop.Request();
  std::signal(signal, OnStop);  // the runtime puts the default back each time
}

}  // namespace

const StopRequest& CatchStopSignals() {
  static const bool caught = [] {
    std::signal(SIGINT, OnStop);
    std::signal(SIGTERM, OnStop);
    return true;
  }();
  (void)caught;
  return g_stop;
}

ExitOnStop::ExitOnStop(int status) {
  g_exit_status = status;
  if (g_stop.requested()) _exit(status);
}

ExitOnStop::~ExitOnStop() { g_exit_status = -1; }

}  // namespace curveshow
