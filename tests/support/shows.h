// Shows as the tests and benchmarks drive them: a surface that draws
// nothing, and the few ways of running the show they all need.
#pragma once

#include "render/canvas.h"
#include "render/headless_surface.h"
#include "show/curve_show.h"
#include "show/surface.h"

namespace curveshow {

// Takes every call and draws nothing: what is left is the show's own work.
class NullSurface final : public Surface {
 public:
  NullSurface(int width = 640, int height = 480) : width_(width), height_(height) {}

  void Cls() override {}
  void Line(int, int, int, int, Colour) override {}
  void SetPixel(int, int, Colour) override {}
  float ScaleWidth() const override { return static_cast<float>(width_); }
  float ScaleHeight() const override { return static_cast<float>(height_); }
  bool DoEvents() override { return true; }
  void Sleep(int) override {}

 private:
  int width_;
  int height_;
};

// Steps the show until it stops stepping; returns why it stopped.
inline StepResult RunToEnd(CurveShow& show) {
  StepResult result;
  while ((result = show.Step()) == StepResult::kStepped || result == StepResult::kPaused) {
  }
  return result;
}

// Plays scenes 1 to last_scene into the canvas, headless, and leaves in it
// the picture as it stands when that scene's loop ends.
inline ShowOutcome PictureAfterScene(Canvas& canvas, int last_scene) {
  HeadlessSurface surface(canvas.width(), canvas.height(), &canvas);
  surface.HoldPictureAfterScene(last_scene);
  return PlayCurves(surface, last_scene);
}

}  // namespace curveshow
