#include "platform/stop_signals.h"

#include <windows.h>

#include <stdlib.h>

#include <csignal>

#include "platform/win32/stop_event.h"

namespace curveshow {
namespace {

StopRequest g_stop;
volatile std::sig_atomic_t g_exit_status = -1;
HANDLE g_stop_event = nullptr;

// The C runtime calls this on its console-control thread for Ctrl-C, and
// for a console closed or a session ending.
extern "C" void OnStop(int signal) {
  if (g_exit_status >= 0) _exit(g_exit_status);
  g_stop.Request();
  if (g_stop_event) SetEvent(g_stop_event);  // a thread may be waiting for it
  std::signal(signal, OnStop);               // the runtime puts the default back each time
}

}  // namespace

const StopRequest& CatchStopSignals() {
  static const bool caught = [] {
    g_stop_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::signal(SIGINT, OnStop);
    std::signal(SIGTERM, OnStop);
    return true;
  }();
  (void)caught;
  return g_stop;
}

HANDLE StopEvent() { return g_stop_event; }

ExitOnStop::ExitOnStop(int status) {
  g_exit_status = status;
  if (g_stop.requested()) _exit(status);
}

ExitOnStop::~ExitOnStop() { g_exit_status = -1; }

}  // namespace curveshow
