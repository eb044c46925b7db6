// The arguments Windows starts a screensaver with: "NAME.scr /s", "/p HWND",
// "/c[:HWND]" or "/a HWND". A build that is a Windows screensaver reads them
// before the option table, which does not know them.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "app/cli/messages.h"

namespace curveshow {

// What Windows asks of a screensaver.
enum class SaverRun {
  kNone,
  kShow,       // /s: every monitor; a real mouse move or losing focus ends it too
  kPreview,    // /p HWND: inside the settings dialog's little monitor
  kConfigure,  // /c[:HWND]: the settings, which are none
  kPassword,   // /a: nothing to do
};

struct SaverArguments {
  SaverRun run = SaverRun::kNone;
  std::uint64_t window = 0;  // the HWND that came with /p, /c or /a
};

// Whether an argument is one of Windows' screensaver arguments (/s, -P:123...).
bool IsScreensaverArgument(std::string_view arg);

// Whether the program file is a screensaver's (NAME.scr, in any case).
bool IsScreensaverFile(std::string_view path);

// The whole command line, which starts with a screensaver argument.
std::variant<SaverArguments, UsageError> ParseScreensaverArguments(const std::vector<std::string_view>& args);

}  // namespace curveshow
