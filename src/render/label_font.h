// A tiny built-in font of the ten digits and the few capitals the frame-rate
// overlay needs (asked for in either case), 3 x 5 pixels each, for labels that
// the program draws on its own pictures (the scene numbers of a contact sheet,
// the overlay).
#pragma once

#include <string_view>

#include "render/canvas.h"

namespace curveshow {

inline constexpr int kGlyphWidth = 3;
inline constexpr int kGlyphHeight = 5;

// Width of the digits drawn at that scale, with one font pixel between glyphs.
int DigitsWidth(std::string_view digits, int scale);

// Draws the digits with the top-left corner of the first at (x, y), each font
// pixel a scale x scale block. Only what falls inside clip is drawn;
// characters the font lacks (a space, say) leave a gap.
void DrawDigits(Canvas& canvas, int x, int y, std::string_view digits, int scale, Colour colour, const Rect& clip);

// Fills the part of the rectangle that lies on the canvas.
void FillRect(Canvas& canvas, const Rect& box, Colour colour);

}  // namespace curveshow
