#include "app/app.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/outputs/distinct_outputs.h"
#include "app/saver/saver_settings.h"
#include "platform/files.h"

namespace curveshow {

namespace {

// --help and --version: a full disk or a closed output is a failure to say,
// not a success; a reader that has gone too, as for every output.
int Print(const std::string& text, const char* what) {
  LetBrokenPipesFailWrites();
  errno = 0;
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return kExitOk;
  const int error = errno;
  Complain(std::string("cannot write the ") + what + ": " + (error ? std::strerror(error) : "write error"));
  std::clearerr(stdout);
  return kExitFailure;
}

}  // namespace

// These runs have nothing to say when they go well, and a second copy of the
// program (which a Windows start without a console makes for its messages)
// would only get in the way: the system and the settings dialog watch the
// process they started, a preview must go the moment its parent does, and a
// screensaver's failure must not leave a box on the desktop for the user to
// find when they come back.
bool RunsAsScreensaver(int argc, char** argv) {
  if (argc < 1 || !(kThisBuild & kIsAWindowsScreensaver)) return false;
  if (argc == 1) return IsScreensaverFile(argv[0]);
  const auto parsed = ParseOptions(std::vector<std::string_view>(argv + 1, argv + argc));
  const auto* options = std::get_if<Options>(&parsed);
  return options && options->saver != Options::Saver::kNone;
}

int Main(int argc, char** argv, RefuseOptions refuse) {
  HoldStandardDescriptors();
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // Windows asks a screensaver for its settings by starting it with nothing.
  if ((kThisBuild & kIsAWindowsScreensaver) && args.empty() && argc > 0 && IsScreensaverFile(argv[0])) {
    args.push_back("/c");
  }
  auto parsed = ParseOptions(args);
  if (auto* error = std::get_if<UsageError>(&parsed)) {
    Complain(error->message + " (see --help)");
    return kExitUsage;
  }
  const Options& options = std::get<Options>(parsed);
  if (options.help) return Print(UsageText(), "help");
  if (options.version) return Print(std::string(kVersionLine) + "\n", "version");
  if (options.saver == Options::Saver::kPassword) return kExitOk;  // nothing to set
  if (options.saver == Options::Saver::kConfigure) return ConfigureScreensaver(options.saver_window);
  if (auto error = CheckOutputsApart(options)) {
    Complain(error->message + " (see --help)");
    return kExitUsage;
  }
  if (const auto refusal = refuse ? refuse(options) : std::nullopt) {
    Complain(refusal->message);
    return refusal->status;
  }
  return options.headless ? RunHeadless(options) : RunWindow(options);
}

}  // namespace curveshow
