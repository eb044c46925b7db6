/*
 * Asks an X server about its desktop: whether a window manager following the
 * _NET_SUPPORTING_WM_CHECK convention is running, where each Xinerama monitor lies, and which
 * monitors a visible top-level window covers whole. Each function takes an open display and
 * returns its answer by value, freeing what Xlib allocated.
 */
#include "platform/x11/desktop.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xinerama.h>

namespace curveshow {

namespace {

// The window named by a window's _NET_SUPPORTING_WM_CHECK, or None.
Window CheckWindowOf(Display* display, Window window, Atom check) {
  Window named = None;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Reads only the first 32-bit item; anything but exactly one XA_WINDOW value leaves None.
  if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_WINDOW && format == 32 && count == 1) {
    named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data) XFree(data);
  return named;
}

}  // namespace

// A manager names a window of its own on the root window, which names
// itself too; one that has gone leaves the root's name behind.
bool WindowManagerRunning(Display* display) {
  // True keeps Xlib from creating the atom: if no client ever made it, no manager has set it.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  const Window named = CheckWindowOf(display, DefaultRootWindow(display), check);
  return named != None && CheckWindowOf(display, named, check) == named;
}

std::vector<Rect> XineramaMonitors(Display* display) {
  std::vector<Rect> bounds;
  int count = 0;
  // Empty when Xinerama is off or its query fails.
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

std::vector<bool> CoveredMonitors(Display* display, const std::vector<Rect>& monitors) {
  std::vector<bool> hidden(monitors.size(), false);
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  if (monitors.empty() || !XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    return hidden;
  }
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    // Unmapped, unviewable and input-only children draw nothing, so they hide no monitor.
    if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable || a.c_class != InputOutput) {
      continue;
    }
    // The border counts on both sides: a 100x50 window with border 2 spans 104x54.
    const Rect window = Rect::At(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width);
    // A monitor is covered when the window contains it whole; once covered it stays so.
    for (std::size_t m = 0; m < monitors.size(); ++m)
      hidden[m] = hidden[m] || window.Intersect(monitors[m]) == monitors[m];
  }
  if (children) XFree(children);
  return hidden;
}

}  // namespace curveshow
