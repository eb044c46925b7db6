// The web build's command line, as Node runs it (curveshow-node.mjs): the
// program's own Main, whose files go through emscripten's file system for
// Node straight to Node's, so every output rule is the native one. The
// outputs this build lacks (a PNG encoder, ffmpeg) the parser refuses as
// every build's does; a window outside a page is refused here once the
// command line is otherwise sound, before any work.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/app.h"
#include "app/cli/messages.h"
#include "app/outputs/distinct_outputs.h"

namespace curveshow {
namespace {

// What the build cannot do beyond its outputs: a window of its own.
std::optional<std::string> Unavailable(const Options& options) {
  if (options.help || options.version || options.headless) return std::nullopt;
  return "this build plays its window in a web page; use --headless to render without one";
}

}  // namespace
}  // namespace curveshow

int main(int argc, char** argv) {
  const auto parsed = curveshow::ParseOptions(std::vector<std::string_view>(argv + (argc > 0 ? 1 : 0), argv + argc));
  // Main says first what is wrong with the command line itself.
  const auto* options = std::get_if<curveshow::Options>(&parsed);
  if (options && !curveshow::CheckOutputsApart(*options)) {
    if (const auto refusal = curveshow::Unavailable(*options)) {
      curveshow::Complain(*refusal);
      return curveshow::kExitFailure;
    }
  }
  return curveshow::Main(argc, argv);
}
