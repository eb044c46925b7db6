#include "platform/x11/desktop.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xinerama.h>

namespace curveshow {

bool WindowManagerRunning(Display* display) {
  bool running = false;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success) {
      running = type == XA_WINDOW && count == 1;
    }
    if (data) XFree(data);
  }
  return running;
}

std::vector<Rect> XineramaMonitors(Display* display) {
  std::vector<Rect> bounds;
  int count = 0;
  if (XineramaIsActive(display)) {
    if (XineramaScreenInfo* heads = XineramaQueryScreens(display, &count)) {
      for (int i = 0; i < count; ++i) {
        bounds.push_back(Rect::At(heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height));
      }
      XFree(heads);
    }
  }
  return bounds;
}

}  // namespace curveshow
