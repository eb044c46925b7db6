// A plot as an SVG file that plotter drivers and browsers both read: a
// page in millimetres (or the drawing's pixels), an Inkscape layer per pen,
// numbered in order of first use, each pen-down stroke one path and a
// layer's dots one path of zero-length subpaths with round caps.
#pragma once

#include <cstdio>
#include <string>

#include "render/plot.h"

namespace curveshow {

std::string PlotSvg(const Plot& plot);

// "#rrggbb" for a 0x00BBGGRR colour.
std::string HexColour(Colour colour);

// Per layer: its strokes, pen-down length and pen-up travel before and
// after ordering, in the page's unit.
void PrintPlotStats(const Plot& plot, std::FILE* out);

}  // namespace curveshow
