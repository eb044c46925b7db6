// The web page's settings, from its address: ?speed=max&until-scene=13.
// Six are the command line's options by the same names, with the same
// values and rules; the others are the page's own. Every message names a
// setting as the address spells it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "app/cli/options.h"

namespace curveshow {

struct PageSettings {
  Options options;           // speed, until_scene, loop, fps, window_frame_rate, on_battery
  bool autoplay = false;     // start at once, without full screen
  bool wallpaper = false;    // play at once and forever, taking no input
  std::optional<Size> size;  // a fixed drawing area of that many CSS pixels
};

// A setting as the address holds it, after its escapes are undone: the
// value is empty for a bare name ("?loop", "?loop="). Either may hold any
// byte, NUL included.
struct PageSetting {
  std::string_view name;
  std::string_view value;
};

std::variant<PageSettings, UsageError> ParsePageSettings(std::span<const PageSetting> settings);

// The settings the page takes and their values, one "name=VALUE: what it
// does" line each.
std::string PageSettingsHelp();

}  // namespace curveshow
