/*
 * Reads option values whole: each parser accepts the text only if every character is read and the
 * number lies in its range, and reports failure otherwise. ParseGeometry builds on ParseSize,
 * which builds on ParseWhole. ParseDecimal and ParseWindowId stand on std::from_chars of their
 * own, and ParseDecimal falls back to ReadDecimal where the library lacks it.
 */
#include "app/cli/option_values.h"

#include <cmath>
#include <string>

#include "app/cli/decimal.h"

namespace curveshow {

bool ParseDecimal(std::string_view text, double* out) {
#if defined(__cpp_lib_to_chars)
  const char* end = text.data() + text.size();
  // std::from_chars takes no leading '+', no spaces and no locale. It does read "inf" and "nan",
  // which isfinite then refuses, and an out-of-range number sets ec.
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end && !text.empty() && std::isfinite(*out);
#else
  return ReadDecimal(text, out);
#endif
}

std::optional<std::uint64_t> ParseWindowId(std::string_view text) {
  std::uint64_t id = 0;
  // "0x4d2" loses its prefix and is read in base 16 as 1234, while "0x" alone leaves empty text,
  // which is refused. Id 0 and anything above 0xffffffff are refused too.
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
  if (!ParseWhole(text.substr(0, x), &size.width) || !ParseWhole(text.substr(x + 1), &size.height)) {
    return std::nullopt;
  }
  if (size.width < 1 || size.width > 65535 || size.height < 1 || size.height > 65535) return std::nullopt;
  return size;
}

std::optional<std::pair<Size, std::optional<Position>>> ParseGeometry(std::string_view text) {
  if (text.starts_with('=')) text.remove_prefix(1);
  const auto first = text.find_first_of("+-");
  const auto size = ParseSize(text.substr(0, first));
  if (!size) return std::nullopt;
  if (first == std::string_view::npos) return std::pair{*size, std::optional<Position>()};
  const std::string_view place = text.substr(first);  // "+X+Y", "-X+Y", "+X-Y" or "-X-Y"
  // The search starts at index 1 to skip the first sign. For "-0+10", second is 2, so from_right
  // is set, x is "0" and y is "10". In "+5--3", y would read as -3 and is refused below.
  const auto second = place.find_first_of("+-", 1);
  if (second == std::string_view::npos) return std::nullopt;
  Position at;
  at.from_right = place[0] == '-';
  at.from_bottom = place[second] == '-';
  // The signs are the offsets' own: a number itself may not have one.
  const std::string_view x = place.substr(1, second - 1);
  const std::string_view y = place.substr(second + 1);
  if (x.starts_with('-') || y.starts_with('-') || !ParseWhole(x, &at.x) || !ParseWhole(y, &at.y) || at.x > 65535 ||
      at.y > 65535) {
    return std::nullopt;
  }
  return std::pair{*size, std::optional<Position>(at)};
}

}  // namespace curveshow
