// The figures of a range of scenes as a pen plotter would draw them: a
// filter that keeps the same segments and pixels the draw-call log writes,
// chained as the show drew them, from the last clear on.
#pragma once

#include <cstdint>
#include <vector>

#include "render/surface_filter.h"

namespace curveshow {

struct PlotPoint {
  std::int32_t x = 0, y = 0;
  bool operator==(const PlotPoint&) const = default;
};

// What the show drew, in its own pixel coordinates. A chain is a run of
// segments each starting where the last one ended (colours[i] is the colour
// of the segment that ends at points[i]), or a single pixel set on its own.
struct PlotMarks {
  struct Chain {
    std::size_t begin, end;  // points[begin, end)
    bool pixel;              // a SetPixel: one point, colours[begin] its colour
  };
  std::vector<PlotPoint> points;
  std::vector<Colour> colours;
  std::vector<Chain> chains;

  void Clear() { *this = PlotMarks{}; }
};

class PlotTracer final : public SurfaceFilter {
 public:
  // Keeps the figures of scenes first_scene to last_scene that are still on
  // the screen when last_scene's loop ends: a clear forgets all before it.
  PlotTracer(Surface& inner, int first_scene, int last_scene)
      : SurfaceFilter(inner), first_scene_(first_scene), last_scene_(last_scene) {}

  void Cls() override;
  void Line(int x0, int y0, int x1, int y1, Colour colour) override;
  void SetPixel(int x, int y, Colour colour) override;
  void SceneStarting(int scene) override;
  void SceneFinished(int scene) override;

  const PlotMarks& marks() const { return marks_; }

 private:
  int first_scene_, last_scene_;
  bool done_ = false;
  bool chaining_ = false;  // the last mark was a segment that a next one may continue
  PlotMarks marks_;
};

}  // namespace curveshow
