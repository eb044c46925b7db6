#include "app/outputs/svg_output.h"

#include "render/plot_svg.h"

namespace curveshow {

Surface& SvgOutput::Watch(Surface& inner, Canvas*) {
  tracer_.emplace(inner, options_.from_scene, options_.until_scene);
  return *tracer_;
}

bool SvgOutput::Complete(std::string* error) {
  if (tracer_) {
    plot_ = MakePlot(tracer_->marks(), size_.width, size_.height, options_.plot);
    tracer_.reset();  // the marks are the most memory the run holds
    const std::string svg = PlotSvg(plot_);
    // A failed write leaves the stream's error flag set, which the file
    // then reports with its reason.
    std::fwrite(svg.data(), 1, svg.size(), file_.stream());
  }
  return file_.Complete(error);
}

void SvgOutput::PrintStats(std::FILE* out) const { PrintPlotStats(plot_, out); }

}  // namespace curveshow
