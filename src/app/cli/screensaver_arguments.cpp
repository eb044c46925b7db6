/*
 * Recognises Windows' screensaver arguments and reads a command line of them into a run kind and
 * an optional window handle. ParseScreensaverArguments needs a first argument that
 * IsScreensaverArgument accepted, which guarantees it at least two characters.
 */
#include "app/cli/screensaver_arguments.h"

#include <cctype>
#include <optional>
#include <string>

#include "app/cli/option_values.h"

namespace curveshow {

bool IsScreensaverFile(std::string_view path) {
  if (path.size() < 4) return false;
  std::string ending(path.substr(path.size() - 4));
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending == ".scr";
}

bool IsScreensaverArgument(std::string_view arg) {
  // Any '/' with something after it counts, so "/x" is claimed here and refused later as unknown.
  if (arg.starts_with('/')) return arg.size() >= 2;
  // "-s", "-P:1234": one of the screensaver's letters, alone or before a colon
  return arg.size() >= 2 && arg[0] == '-' && std::string_view("spcaSPCA").find(arg[1]) != std::string_view::npos &&
         (arg.size() == 2 || arg[2] == ':');
}

// One letter after '/' or '-', in either case, the window handle separate
// or after a colon, and nothing else on the line.
std::variant<SaverArguments, UsageError> ParseScreensaverArguments(const std::vector<std::string_view>& args) {
  SaverArguments o;
  const std::string_view arg = args[0];
  const auto unknown = [&] {
    return UsageError{"unknown screensaver argument " + Quoted(arg) + " (want /s, /p HWND, /c or /a)"};
  };
  // After the letter only a colon may follow: "/p:1234" goes on, "/sx" is refused.
  if (arg.size() > 2 && arg[2] != ':') return unknown();
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[1])));
  std::optional<std::string_view> handle;
  std::size_t used = 1;
  // A handle comes after the colon, or as the next argument for every letter but s, which leaves
  // "/s 5" for the check below to refuse.
  if (arg.size() > 2) {
    handle = arg.substr(3);
  } else if (letter != 's' && args.size() > 1) {
    handle = args[1];
    used = 2;
  }
  switch (letter) {
    case 's': o.run = SaverRun::kShow; break;
    case 'p': o.run = SaverRun::kPreview; break;
    case 'c': o.run = SaverRun::kConfigure; break;
    case 'a': o.run = SaverRun::kPassword; break;
    default: return unknown();
  }
  if (used < args.size()) return UsageError{"unexpected " + Quoted(args[used]) + " after " + Quoted(arg)};
  if (handle) {
    const auto window = ParseWindowId(*handle);
    // /s takes no handle, so "/s:5" is refused even when the number reads.
    if (!window || o.run == SaverRun::kShow) {
      return UsageError{"malformed window handle " + Quoted(*handle) + " with " + Quoted(arg.substr(0, 2))};
    }
    o.window = *window;
  } else if (o.run == SaverRun::kPreview) {
    return UsageError{"/p needs the preview window's handle"};
  }
  return o;
}

}  // namespace curveshow
