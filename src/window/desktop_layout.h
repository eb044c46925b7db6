// One window over every monitor of a desktop whose monitors may lie at
// negative coordinates (left of or above the primary one).
#pragma once

#include <span>
#include <vector>

#include "render/rect.h"

namespace curveshow {

struct DesktopLayout {
  Rect window;                 // the monitors' union, in desktop coordinates
  std::vector<Rect> monitors;  // each monitor in window coordinates
};
DesktopLayout LayOutDesktop(std::span<const Rect> monitors);

}  // namespace curveshow
