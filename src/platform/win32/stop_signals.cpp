#include "platform/stop_signals.h"

#include <windows.h>

#include <csignal>
#include <cstdint>

namespace curveshow {
namespace {

StopRequest g_stop;
HANDLE g_stop_event = nullptr;

// The C runtime calls this on its console-control thread for Ctrl-C, and
// for a console closed or a session ending.
extern "C" void OnStop(int signal) {
  g_stop.Request();
  if (g_stop_event) SetEvent(g_stop_event);  // a thread may be waiting for it
  std::signal(signal, OnStop);               // the runtime puts the default back each time
}

}  // namespace

// A console's Ctrl-C arrives on a thread of its own, and a message loop
// would otherwise see it only when it next wakes: the request comes with an
// event, set (and left set) once it is made, for the loop to wait on beside
// its messages.
const StopRequest& CatchStopSignals() {
  static const bool caught = [] {
    g_stop_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_stop.set_waitable(reinterpret_cast<std::uintptr_t>(g_stop_event));
    std::signal(SIGINT, OnStop);
    std::signal(SIGTERM, OnStop);
    return true;
  }();
  (void)caught;
  return g_stop;
}

void PollStopSignals() {}

}  // namespace curveshow
