// The marks a PlotTracer kept, turned into what a pen plotter draws: strokes
// in page units, a layer per pen, each layer's strokes joined where their
// ends meet, thinned to a tolerance and ordered to cut the pen's travel.
// Points are scaled to the page in plain IEEE double arithmetic and rounded
// once, half to even; after that the coordinates are integers, and the only
// doubles left (distances compared while thinning) round alike everywhere:
// the same plot on every processor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/plot_tracer.h"

namespace curveshow {

// Lengths in micrometres, so that settings are exact.
struct PaperSize {
  std::int64_t width_um = 0, height_um = 0;
  bool turns = false;  // a named size: landscape or portrait as the drawing is
  bool operator==(const PaperSize&) const = default;
};

struct PlotSettings {
  std::optional<PaperSize> paper;  // none: the page is the drawing's size in pixels
  std::int64_t margin_um = 10000;
  std::int64_t pen_width_um = 300;
  std::int64_t tolerance_um = 50;  // 0 keeps every vertex
  int pens = 6;
  bool operator==(const PlotSettings&) const = default;
};

// Page coordinates are kept in hundredths of the page's unit: millimetres
// on paper, the drawing's pixels without.
inline constexpr std::int64_t kPlotTicks = 100;

struct PlotVertex {
  std::int64_t x = 0, y = 0;  // in ticks
  bool operator==(const PlotVertex&) const = default;
};

// A pen-down stroke; a single vertex is a touch of the pen (a dot).
using PlotStroke = std::vector<PlotVertex>;

struct PlotLayer {
  Colour pen = 0;                   // 0x00BBGGRR
  bool hidden = false;              // black: it erased on the screen, and paper cannot
  std::vector<PlotStroke> strokes;  // in the order the pen takes them
  // What --stats reports, in ticks.
  double pen_down = 0;
  double travel_before = 0;  // pen up between strokes, in the order drawn
  double travel_after = 0;   // and as ordered; never more
};

struct Plot {
  // The page: its size and the viewBox's corner, in ticks; in millimetres
  // on paper, else in pixels with the viewBox put so that a pixel's centre
  // has its own whole coordinates.
  std::int64_t width = 0, height = 0, left = 0, top = 0;
  bool millimetres = false;
  std::int64_t pen_width = 0;     // ticks
  std::vector<PlotLayer> layers;  // numbered in order of first use; black last
};

// A drawing of width x height pixels, as the settings lay it out.
Plot MakePlot(const PlotMarks& marks, int width, int height, const PlotSettings& settings);

}  // namespace curveshow
