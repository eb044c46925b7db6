#include "platform/x11/x_errors.h"

namespace curveshow {
namespace {

Window g_window = 0;          // the window we draw into
bool g_window_gone = false;   // and it no longer exists
bool g_disconnected = false;  // the connection to the server is gone
int g_last_error = 0;

int OnXError(Display*, XErrorEvent* event) {
  g_last_error = event->error_code;
  const bool about_ours = event->resourceid == g_window && g_window != 0;
  if (about_ours && (event->error_code == BadWindow || event->error_code == BadDrawable)) g_window_gone = true;
  return 0;
}

int OnIOError(Display*) { return 0; }

void OnDisconnected(Display*, void*) { g_disconnected = true; }

}  // namespace

void NoteXErrors(Display* display) {
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnIOError);
  if (display) XSetIOErrorExitHandler(display, OnDisconnected, nullptr);
}

void WatchXWindow(Window window) { g_window = window; }
bool XWindowGone() { return g_window_gone; }
bool XDisconnected() { return g_disconnected; }

int TakeXError() {
  const int error = g_last_error;
  g_last_error = 0;
  return error;
}

}  // namespace curveshow
