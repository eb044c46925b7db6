// The variables every scene shares. Nothing is reset between scenes unless a
// scene says so: t, the radii and the pen all carry over.
#pragma once

#include <cstdint>

namespace curveshow {

struct ShowState {
  float t = 0;       // curve parameter and loop counter of every scene
  float Drift = 0;   // k: phase lag added to t in the epicycle term
  float OuterR = 0;  // R: main circle radius; a pixel figure's scale
  float InnerR = 0;  // r: epicycle radius
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int16_t Pen[2] = {0, 0};  // end of the last segment drawn
  std::int16_t CenterX = 0;
  std::int16_t CenterY = 0;
};

}  // namespace curveshow
