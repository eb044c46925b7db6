// Node's entry (curveshow-node.mjs starts it): the program's own Main, whose
// files go through emscripten's file system for Node straight to Node's, so
// every output rule is the native one. What this build has no way to do (a
// window outside a page, a PNG encoder, ffmpeg) is refused once the command
// line is otherwise sound, before any work.
#include <optional>
#include <string>

#include "app/app.h"

namespace curveshow {
namespace {

std::optional<Refusal> Unavailable(const Options& options) {
  if (!options.headless) {
    return Refusal{"this build plays its window in a web page; use --headless to render without one", kExitFailure};
  }
  const char* const no_pictures = " is not available in this build (it has no PNG encoder); use --log";
  if (!options.png_path.empty()) return Refusal{std::string("--png") + no_pictures, kExitUsage};
  if (!options.contact_sheet_path.empty()) return Refusal{std::string("--contact-sheet") + no_pictures, kExitUsage};
  if (!options.record_path.empty()) {
    return Refusal{"--record is not available in this build (it has no way to run ffmpeg)", kExitUsage};
  }
  return std::nullopt;
}

}  // namespace
}  // namespace curveshow

int main(int argc, char** argv) { return curveshow::Main(argc, argv, curveshow::Unavailable); }
