// Each output of the outputs' table (app/cli/options.cpp), made.
#include <memory>

#include "app/outputs/headless_output.h"
#include "app/outputs/log_output.h"
#include "app/outputs/picture_output.h"
#include "app/outputs/recorder.h"
#include "app/outputs/svg_output.h"

namespace curveshow {

// Builds one output for the kind, from the shared context and the one path. The caller then takes
// it through the steps that HeadlessOutput lays down.
std::unique_ptr<HeadlessOutput> MakeOutput(OutputKind kind, const OutputContext& context, const std::string& path) {
  switch (kind) {
    case OutputKind::kRecording: return std::make_unique<Recording>(context, path);
    case OutputKind::kContactSheet: return std::make_unique<ContactSheetOutput>(context, path);
    case OutputKind::kPng: return std::make_unique<PngOutput>(context, path);
    case OutputKind::kSvg: return std::make_unique<SvgOutput>(context, path);
    case OutputKind::kLog: return std::make_unique<LogOutput>(context, path);
  }
  // Reached only for a kind none of the cases name, and then the caller gets null.
  return nullptr;
}

}  // namespace curveshow
