// The drawing surface of a run without a window: it draws into a canvas
// (when given one), passes over pauses, and has no user to stop it; a stop
// request from outside (a signal) takes the place of a click.
#pragma once

#include "render/canvas.h"
#include "show/stop_request.h"
#include "show/surface.h"

namespace curveshow {

class HeadlessSurface final : public Surface {
 public:
  // canvas may be null: the show then runs for its log alone. Its size, when
  // given, must be width x height.
  HeadlessSurface(int width, int height, Canvas* canvas, const StopRequest& stop = StopRequest::Never())
      : width_(width), height_(height), canvas_(canvas), stop_(stop) {}

  // Once that scene's loop has ended the canvas is left as it stands, so it
  // keeps the show's last picture rather than the closing clear.
  void HoldPictureAfterScene(int scene) { hold_after_scene_ = scene; }

  void Cls() override {
    if (canvas_) canvas_->Fill(kBlack);
  }
  void Line(int x0, int y0, int x1, int y1, Colour colour) override {
    if (canvas_) canvas_->Line(x0, y0, x1, y1, colour);
  }
  void SetPixel(int x, int y, Colour colour) override {
    if (canvas_) canvas_->SetPixel(x, y, colour);
  }
  void SceneFinished(int scene) override {
    if (scene == hold_after_scene_) canvas_ = nullptr;
  }
  float ScaleWidth() const override { return static_cast<float>(width_); }
  float ScaleHeight() const override { return static_cast<float>(height_); }
  bool DoEvents() override { return !stop_.requested(); }
  void Sleep(int) override {}

 private:
  int width_;
  int height_;
  Canvas* canvas_;
  const StopRequest& stop_;
  int hold_after_scene_ = 0;
};

}  // namespace curveshow
