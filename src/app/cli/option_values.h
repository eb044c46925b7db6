// The values options take, each read whole or not at all.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace curveshow {

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// Where an ordinary window goes: --geometry WxH+X+Y, its left and top edges
// that far from the screen's; as in X11, -X and -Y measure the right and
// bottom edges from the screen's instead.
struct Position {
  int x = 0;
  int y = 0;
  bool from_right = false;
  bool from_bottom = false;
  bool operator==(const Position&) const = default;
};

// The drawing size of --headless without --size.
inline constexpr Size kDefaultHeadlessSize{1920, 1080};
// An ordinary window's size for --window with no size: XScreenSaver's hacks'.
inline constexpr Size kDefaultWindowSize{1280, 720};

// A number that is the whole text: no sign, space or suffix the type does
// not read, and no locale.
template <typename T>
bool ParseWhole(std::string_view text, T* out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// A decimal number that is the whole text, whatever the locale, as
// std::from_chars reads it; nothing that is not finite.
bool ParseDecimal(std::string_view text, double* out);

// "WxH" with each side from 1 to 65535, as messages say it.
inline constexpr std::string_view kSizeRule = "WxH, each side 1 to 65535";
std::optional<Size> ParseSize(std::string_view text);

// "WxH", "WxH+X+Y" or "=WxH+X+Y", as X11 programs take --geometry, with
// either sign '-' for a position from the right or the bottom ("-0-0" is
// the bottom-right corner); X and Y from 0 to 65535.
std::optional<std::pair<Size, std::optional<Position>>> ParseGeometry(std::string_view text);

// "1234" or "0x4d2": a window id, as screensaver daemons and Windows pass
// them. X11 window ids and Windows' window handles are 32 bits wide; a
// larger number names no window.
std::optional<std::uint64_t> ParseWindowId(std::string_view text);

}  // namespace curveshow
