// Node's entry (curveshow-node.mjs starts it): the program's own Main, whose
// files go through emscripten's file system for Node straight to Node's, so
// every output rule is the native one. The outputs this build lacks (a PNG
// encoder, ffmpeg) the parser refuses as every build's does; a window
// outside a page is refused here once the command line is otherwise sound,
// before any work.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/cli/messages.h"

namespace curveshow {
namespace {

std::optional<Refusal> Unavailable(const Options& options) {
  if (!options.headless) {
    return Refusal{"this build plays its window in a web page; use --headless to render without one", kExitFailure};
  }
  return std::nullopt;
}

// Node hands the program its arguments as text, and a byte that is not
// UTF-8 arrives as U+FFFD: a name so changed would lead to another file.
// The command line as the system holds it (Linux shows it) tells such an
// argument from one that holds U+FFFD itself; where it cannot be seen, any
// U+FFFD is taken for a changed byte.
std::optional<std::string> ChangedArgument(int argc, char** argv) {
  std::vector<std::string> given;
  if (std::FILE* command_line = std::fopen("/proc/self/cmdline", "rb")) {
    std::string bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, command_line)) > 0;) bytes.append(buffer, n);
    std::fclose(command_line);
    for (std::size_t start = 0, end; start < bytes.size(); start = end + 1) {
      end = bytes.find('\0', start);
      if (end == std::string::npos) end = bytes.size();
      given.emplace_back(bytes, start, end - start);
    }
  }
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.find(kReplacement) == std::string_view::npos) continue;
    const std::size_t at = given.size() + i - argc;
    if (given.size() < static_cast<std::size_t>(argc) - 1 || given[at] != argument) return std::string(argument);
  }
  return std::nullopt;
}

}  // namespace
}  // namespace curveshow

int main(int argc, char** argv) {
  if (const auto changed = curveshow::ChangedArgument(argc, argv)) {
    curveshow::Complain("an argument is not UTF-8 text, which Node cannot pass on unchanged (it arrives as " +
                        curveshow::Quoted(*changed) + "); use the native program for such a name");
    return curveshow::kExitUsage;
  }
  return curveshow::Main(argc, argv, curveshow::Unavailable);
}
