// The web build's command line, as Node runs it (curveshow-node.mjs): the
// program's own Main, whose files go through emscripten's file system for
// Node straight to Node's, so every output rule is the native one. The
// options this build lacks (--png, --record...) are refused by the parser,
// as in every build; a show without --headless, which would want a window
// outside a page, is refused once the command line is otherwise sound,
// before any work.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/app.h"
#include "app/cli/messages.h"
#include "app/outputs/distinct_outputs.h"

namespace curveshow {
namespace {

struct Refusal {
  std::string message;
  int status;
};

std::optional<Refusal> Unavailable(const Options& options) {
  if (options.help || options.version) return std::nullopt;
  if (!options.headless) {
    return Refusal{"this build plays its window in a web page; use --headless to render without one", kExitFailure};
  }
  return std::nullopt;
}

}  // namespace
}  // namespace curveshow

int main(int argc, char** argv) {
  const auto parsed = curveshow::ParseOptions(std::vector<std::string_view>(argv + (argc > 0 ? 1 : 0), argv + argc));
  // Main says first what is wrong with the command line itself.
  const auto* options = std::get_if<curveshow::Options>(&parsed);
  if (options && !curveshow::CheckOutputsApart(*options)) {
    if (const auto refusal = curveshow::Unavailable(*options)) {
      curveshow::Complain(refusal->message);
      return refusal->status;
    }
  }
  return curveshow::Main(argc, argv);
}
