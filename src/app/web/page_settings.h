// The web page's settings, from its address: ?speed=max&until-scene=13.
// Five are the command line's options by the same names, with the same
// values and rules; the others are the page's own. Every message names a
// setting as the address spells it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/cli/options.h"

namespace curveshow {

struct PageSettings {
  Options options;           // speed, until_scene, loop, fps, window_frame_rate
  bool autoplay = false;     // start at once, without full screen
  bool wallpaper = false;    // play at once and forever, taking no input
  std::optional<Size> size;  // a fixed drawing area of that many CSS pixels

  bool operator==(const PageSettings&) const = default;
};

// The most device pixels the page draws to a CSS pixel: a screen's scale
// beyond it is drawn at it, and the browser scales the picture up. The page
// draws a picture of a few million pixels smoothly; sixteen to a pixel
// would be a hundred million.
inline constexpr int kPageDeviceScaleMost = 4;

// A setting as the address holds it, after its escapes are undone: the
// value is empty for a bare name ("?loop", "?loop="). Either may hold any
// byte, NUL included.
struct PageSetting {
  std::string_view name;
  std::string_view value;
};

std::variant<PageSettings, UsageError> ParsePageSettings(std::span<const PageSetting> settings);

// A setting the page takes, as its help and its settings panel show it.
struct PageSettingRow {
  std::string name;
  std::string value;  // what its value looks like ("N", "WxH"); empty for one that takes none
  std::string help;   // what it does
};
// Every setting, in the order the help lists them and links spell them.
std::vector<PageSettingRow> PageSettingRows();

// The settings the page takes and their values, one "name=VALUE: what it
// does" line each.
std::string PageSettingsHelp();

// The page's address for these settings, checked as the address is: its
// query ("?speed=2&loop"), holding only the settings that change something,
// in the rows' order, each value escaped as an address needs; empty when
// every one is as by default.
std::variant<std::string, UsageError> PageLink(std::span<const PageSetting> settings);

}  // namespace curveshow
