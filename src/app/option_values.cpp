/*
 * Turns command-line text into a window id, a size and an X11-style geometry, each returning an
 * empty optional for any malformed or out-of-range text. ParseGeometry reads the text before the
 * first '+' with ParseSize and the position as two whole numbers.
 */
#include "app/option_values.h"

namespace curveshow {

std::optional<std::uint64_t> ParseWindowId(std::string_view text) {
  std::uint64_t id = 0;
  // A "0x" or "0X" prefix chooses base 16 and is dropped first; "0x" alone, "0", "-1", "12 " and
  // anything above 0xffffffff all fail.
  const bool hex = text.starts_with("0x") || text.starts_with("0X");
  if (hex) text.remove_prefix(2);
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, id, hex ? 16 : 10);
  if (ec != std::errc() || ptr != end || text.empty() || id == 0 || id > 0xffffffffu) return std::nullopt;
  return id;
}

std::optional<Size> ParseSize(std::string_view text) {
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  Size size;
  // The split is at the first 'x' or 'X', so "640x480x2" fails because "480x2" is not a whole
  // number, and "0x480" fails on the width range.
  if (!ParseWhole(text.substr(0, x), &size.width) || !ParseWhole(text.substr(x + 1), &size.height)) {
    return std::nullopt;
  }
  if (size.width < 1 || size.width > 65535 || size.height < 1 || size.height > 65535) return std::nullopt;
  return size;
}

std::optional<std::pair<Size, std::optional<Position>>> ParseGeometry(std::string_view text) {
  if (text.starts_with('=')) text.remove_prefix(1);
  const auto plus = text.find('+');
  const auto size = ParseSize(text.substr(0, plus));
  if (!size) return std::nullopt;
  if (plus == std::string_view::npos) return std::pair{*size, std::optional<Position>()};
  const std::string_view place = text.substr(plus + 1);
  const auto second = place.find('+');
  // "800x600+10" fails here for want of the second '+'; "=800x600+10+20" gives 800x600 at 10,20.
  if (second == std::string_view::npos) return std::nullopt;
  Position at;
  if (!ParseWhole(place.substr(0, second), &at.x) || !ParseWhole(place.substr(second + 1), &at.y) || at.x < 0 ||
      at.x > 65535 || at.y < 0 || at.y > 65535) {
    return std::nullopt;
  }
  return std::pair{*size, std::optional<Position>(at)};
}

}  // namespace curveshow
