// The web page's settings, from its address: ?speed=max&until-scene=13.
// They are the command line's options by the same names, with the same
// values and the same words for a bad one, and two of the page's own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/cli/options.h"

namespace curveshow {

struct PageSettings {
  Options options;           // speed, until_scene, loop, fps, window_frame_rate
  bool autoplay = false;     // start at once, without full screen
  std::optional<Size> size;  // a fixed drawing area of that many CSS pixels
};

// Each entry is a setting as the address spells it, "name=value" or a bare
// "name" (a flag).
std::variant<PageSettings, UsageError> ParsePageSettings(const std::vector<std::string_view>& entries);

// The settings the page takes and their values, one "name=VALUE: what it
// does" line each.
std::string PageSettingsHelp();

}  // namespace curveshow
