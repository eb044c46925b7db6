// A surface that passes every call on to another one. Recorders, contact
// sheets and other onlookers derive from it and override only the calls
// they watch, so a chain of them sits between the show and its backend.
#pragma once

#include "show/surface.h"

namespace curveshow {

class SurfaceFilter : public Surface {
 public:
  explicit SurfaceFilter(Surface& inner) : inner_(inner) {}

  void Cls() override { inner_.Cls(); }
  void Line(int x0, int y0, int x1, int y1, Colour colour) override { inner_.Line(x0, y0, x1, y1, colour); }
  void SetPixel(int x, int y, Colour colour) override { inner_.SetPixel(x, y, colour); }
  float ScaleWidth() const override { return inner_.ScaleWidth(); }
  float ScaleHeight() const override { return inner_.ScaleHeight(); }
  bool DoEvents() override { return inner_.DoEvents(); }
  void Sleep(int milliseconds) override { inner_.Sleep(milliseconds); }
  void SceneStarting(int scene) override { inner_.SceneStarting(scene); }
  void SceneFinished(int scene) override { inner_.SceneFinished(scene); }
  void ShowEnded() override { inner_.ShowEnded(); }
  void ShowFaulted(FaultKind kind) override { inner_.ShowFaulted(kind); }

 protected:
  Surface& inner() { return inner_; }

 private:
  Surface& inner_;
};

}  // namespace curveshow
