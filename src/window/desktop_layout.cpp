/*
 * Takes the union of the non-empty monitors as the window, then moves each monitor so that union's
 * top-left corner becomes (0, 0).
 */
#include "window/desktop_layout.h"

namespace curveshow {

DesktopLayout LayOutDesktop(std::span<const Rect> monitors) {
  DesktopLayout layout;
  for (const Rect& m : monitors) {
    if (!m.empty()) layout.window = layout.window.Union(m);
  }
  for (const Rect& m : monitors) {
    if (!m.empty()) layout.monitors.push_back(m.Moved(-layout.window.left, -layout.window.top));
  }
  return layout;
}

}  // namespace curveshow
