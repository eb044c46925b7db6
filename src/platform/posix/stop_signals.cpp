#include "platform/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace curveshow {
namespace {

StopRequest g_stop;
// The status to end with at once on a stop signal; -1: note it and go on.
volatile std::sig_atomic_t g_exit_status = -1;

extern "C" void OnStop(int) {
  if (g_exit_status >= 0) _exit(g_exit_status);
  g_stop.Request();
}

}  // namespace

const StopRequest& CatchStopSignals() {
  static const bool caught = [] {
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked call returns and the request is seen
    for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
    return true;
  }();
  (void)caught;
  return g_stop;
}

ExitOnStop::ExitOnStop(int status) {
  g_exit_status = status;
  if (g_stop.requested()) _exit(status);  // asked before the wait began
}

ExitOnStop::~ExitOnStop() { g_exit_status = -1; }

}  // namespace curveshow
