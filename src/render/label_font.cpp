#include "render/label_font.h"

#include <algorithm>
#include <cstdint>

namespace curveshow {
namespace {

// Five rows per digit, three bits per row, the leftmost pixel in the high bit.
constexpr std::uint8_t kDigits[10][kGlyphHeight] = {
    {07, 05, 05, 05, 07},  // 0
    {02, 06, 02, 02, 07},  // 1
    {07, 01, 07, 04, 07},  // 2
    {07, 01, 03, 01, 07},  // 3
    {05, 05, 07, 01, 01},  // 4
    {07, 04, 07, 01, 07},  // 5
    {07, 04, 07, 05, 07},  // 6
    {07, 01, 02, 02, 02},  // 7
    {07, 05, 07, 05, 07},  // 8
    {07, 05, 07, 01, 07},  // 9
};

// The few other characters the frame-rate overlay writes. Letters are capitals
// only, whichever case is asked for: in three pixels by five a small f or t
// next to capitals reads as a slip ("fPS", "StEPS").
struct Letter {
  char c;
  std::uint8_t rows[kGlyphHeight];
};
constexpr Letter kLetters[] = {
    {'.', {00, 00, 00, 00, 02}}, {'/', {01, 01, 02, 04, 04}}, {'E', {07, 04, 06, 04, 07}}, {'F', {07, 04, 06, 04, 04}},
    {'P', {06, 05, 06, 04, 04}}, {'S', {03, 04, 02, 01, 06}}, {'T', {07, 02, 02, 02, 02}},
};

const std::uint8_t* Glyph(char c) {
  if (c >= '0' && c <= '9') return kDigits[c - '0'];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Letter& letter : kLetters) {
    if (letter.c == c) return letter.rows;
  }
  return nullptr;
}

}  // namespace

int DigitsWidth(std::string_view digits, int scale) {
  if (digits.empty()) return 0;
  return static_cast<int>(digits.size()) * (kGlyphWidth + 1) * scale - scale;
}

void FillRect(Canvas& canvas, const Rect& rect, Colour colour) {
  const Rect inside = rect.Intersect({0, 0, canvas.width(), canvas.height()});
  for (int y = inside.top; y < inside.bottom; ++y) {
    for (int x = inside.left; x < inside.right; ++x) canvas.SetPixel(x, y, colour);
  }
}

void DrawDigits(Canvas& canvas, int x, int y, std::string_view digits, int scale, Colour colour, const Rect& clip) {
  for (const char c : digits) {
    if (const std::uint8_t* glyph = Glyph(c)) {
      for (int row = 0; row < kGlyphHeight; ++row) {
        for (int col = 0; col < kGlyphWidth; ++col) {
          if (glyph[row] & (4 >> col)) {
            FillRect(canvas, Rect::At(x + col * scale, y + row * scale, scale, scale).Intersect(clip), colour);
          }
        }
      }
    }
    x += (kGlyphWidth + 1) * scale;
  }
}

}  // namespace curveshow
