// A tiny built-in font of the ten digits and the few letters the frame-rate
// overlay needs, 3 x 5 pixels each, for labels that the program draws on its
// own pictures (the scene numbers of a contact sheet, the overlay).
#pragma once

#include <string_view>

#include "window/canvas.h"

namespace curveshow {

// A rectangle of pixels: left and top included, width and height in pixels.
struct Box {
  int left = 0, top = 0, width = 0, height = 0;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
};

inline constexpr int kGlyphWidth = 3;
inline constexpr int kGlyphHeight = 5;

// Width of the digits drawn at that scale, with one font pixel between glyphs.
int DigitsWidth(std::string_view digits, int scale);

// Draws the digits with the top-left corner of the first at (x, y), each font
// pixel a scale x scale block. Only what falls inside clip is drawn;
// characters the font lacks (a space, say) leave a gap.
void DrawDigits(Canvas& canvas, int x, int y, std::string_view digits, int scale, Colour colour, const Box& clip);

// Fills the part of the box that lies on the canvas.
void FillBox(Canvas& canvas, const Box& box, Colour colour);

}  // namespace curveshow
