// Colour values as the show uses them: 0x00BBGGRR, red in the lowest byte.
#pragma once

#include <cstdint>

namespace curveshow {

using Colour = std::uint32_t;

inline constexpr Colour kRed = 255;
inline constexpr Colour kGreen = 65280;
inline constexpr Colour kBlue = 16711680;
inline constexpr Colour kYellow = 65535;
inline constexpr Colour kCyan = 16776960;
inline constexpr Colour kBlack = 0;

// Composes a colour from 16-bit components; a component above 255 counts as
// 255 and one below 0 as 0, so a channel saturates instead of spilling into
// its neighbour.
constexpr Colour Rgb(std::int16_t red, std::int16_t green, std::int16_t blue) {
  auto clamp = [](std::int16_t c) -> Colour { return c < 0 ? 0 : c > 255 ? 255 : static_cast<Colour>(c); };
  return clamp(red) | clamp(green) << 8 | clamp(blue) << 16;
}

// 0x00BBGGRR to 0x00RRGGBB and back.
constexpr std::uint32_t SwapRedBlue(std::uint32_t c) { return (c & 0xff00ff00) | (c & 0xff) << 16 | (c >> 16 & 0xff); }

constexpr std::uint8_t RedOf(Colour c) { return c & 0xff; }
constexpr std::uint8_t GreenOf(Colour c) { return (c >> 8) & 0xff; }
constexpr std::uint8_t BlueOf(Colour c) { return (c >> 16) & 0xff; }

}  // namespace curveshow
