#include "platform/stop_signals.h"

#include <signal.h>

#include <initializer_list>

namespace curveshow {
namespace {

StopRequest g_stop;

extern "C" void OnStop(int) { g_stop.Request(); }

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

void PollStopSignals() {}

}  // namespace curveshow
