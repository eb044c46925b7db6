// The figures on the screen after the last scene, as an SVG a pen plotter
// draws (--svg): the show's segments and pixels, kept as it drew them, laid
// out on the page once it has ended.
#pragma once

#include <optional>
#include <string>

#include "app/outputs/headless_output.h"
#include "app/outputs/output_file.h"
#include "render/plot.h"
#include "render/plot_tracer.h"

namespace curveshow {

class SvgOutput final : public HeadlessOutput {
 public:
  SvgOutput(const OutputContext& context, std::string path)
      : path_(std::move(path)), file_(context.stop), options_(context.options), size_(context.size) {}

  bool Open(std::string* error) override { return file_.Open(path_, error); }
  Surface& Watch(Surface& inner, Canvas* canvas) override;
  bool Complete(std::string* error) override;
  bool Commit(std::string* error) override { return file_.Commit(error); }
  void Discard() override { file_.Discard(); }
  // Each layer's strokes and the pen's travel.
  void PrintStats(std::FILE* out) const override;

 private:
  std::string path_;
  OutputFile file_;
  const Options& options_;
  Size size_;
  std::optional<PlotTracer> tracer_;
  Plot plot_;
};

}  // namespace curveshow
