/*
 * Records the show's segments and pixels into PlotMarks while passing every call on unchanged to
 * the inner surface. Recording runs until last_scene finishes, which sets done_. The start of
 * first_scene and each clear before then empty the marks, so only what is still on screen at the
 * end is kept. Segments that continue at the previous segment's end extend one chain.
 */
#include "render/plot_tracer.h"

namespace curveshow {

void PlotTracer::Cls() {
  // After recording stops, clears no longer forget anything.
  if (!done_) {
    marks_.Clear();
    chaining_ = false;
  }
  inner().Cls();
}

void PlotTracer::Line(int x0, int y0, int x1, int y1, Colour colour) {
  if (!done_) {
    const PlotPoint start{x0, y0};
    // A new chain starts unless the last mark was a segment ending at this start. The start point
    // is given the segment's colour so that points and colours stay the same length.
    if (!chaining_ || marks_.points.back() != start) {
      marks_.chains.push_back({marks_.points.size(), marks_.points.size(), false});
      marks_.points.push_back(start);
      marks_.colours.push_back(colour);
    }
    marks_.points.push_back({x1, y1});
    marks_.colours.push_back(colour);
    marks_.chains.back().end = marks_.points.size();
    chaining_ = true;
  }
  inner().Line(x0, y0, x1, y1, colour);
}

void PlotTracer::SetPixel(int x, int y, Colour colour) {
  if (!done_) {
    // A pixel is a one-point chain of its own and ends any chaining.
    marks_.chains.push_back({marks_.points.size(), marks_.points.size() + 1, true});
    marks_.points.push_back({x, y});
    marks_.colours.push_back(colour);
    chaining_ = false;
  }
  inner().SetPixel(x, y, colour);
}

void PlotTracer::SceneStarting(int scene) {
  // Marks recorded before first_scene are discarded here.
  if (scene == first_scene_) {
    marks_.Clear();
    chaining_ = false;
  }
  inner().SceneStarting(scene);
}

void PlotTracer::SceneFinished(int scene) {
  if (scene == last_scene_) done_ = true;
  inner().SceneFinished(scene);
}

}  // namespace curveshow
