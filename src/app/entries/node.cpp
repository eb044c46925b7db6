// Node's entry (curveshow-node.mjs starts it): the program's own Main, whose
// files go through emscripten's file system for Node straight to Node's, so
// every output rule is the native one. The options this build lacks
// (--png, --record...) are refused by the parser, as in every build; a show
// without --headless, which would want a window outside a page, is refused
// once the command line is otherwise sound, before any work.
#include <optional>

#include "app/app.h"

namespace curveshow {
namespace {

std::optional<Refusal> Unavailable(const Options& options) {
  if (!options.headless) {
    return Refusal{"this build plays its window in a web page; use --headless to render without one", kExitFailure};
  }
  return std::nullopt;
}

}  // namespace
}  // namespace curveshow

int main(int argc, char** argv) { return curveshow::Main(argc, argv, curveshow::Unavailable); }
