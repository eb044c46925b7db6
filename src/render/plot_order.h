// The order a pen takes a layer's strokes in: from where it stands, always
// the nearest stroke end next (the stroke turned round if that end is its
// last), found through a grid of cells so that a layer of a hundred
// thousand dots takes no longer than drawing them.
#pragma once

#include <vector>

#include "render/plot.h"

namespace curveshow {

// The strokes in the new order, each possibly reversed. Ties go to the
// stroke drawn first, so every processor picks the same order.
std::vector<PlotStroke> OrderStrokes(std::vector<PlotStroke> strokes, PlotVertex home);

// The pen-up distance, in ticks, from home to the first stroke and between
// each stroke's end and the next one's start.
double PenUpTravel(const std::vector<PlotStroke>& strokes, PlotVertex home);

}  // namespace curveshow
