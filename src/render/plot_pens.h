// The pens a plot is drawn with: every colour the show used, brought down to
// at most a given number of pen colours, in integer arithmetic so that every
// processor picks the same pens.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "show/colour.h"

namespace curveshow {

struct ColourCount {
  Colour colour;
  std::uint64_t count;  // how many marks are drawn in it
};

struct PenChoice {
  std::vector<Colour> pens;                     // in no particular order
  std::unordered_map<Colour, std::size_t> pen;  // each colour counted: its pen's index in pens
};

// Median cut: the box of colours with the widest channel is split at the
// median of its marks along that channel, until there are `most` boxes or
// none can be split; each box's pen is the mean of its marks' colours. As
// many colours as pens or fewer keep their own.
PenChoice ChoosePens(std::span<const ColourCount> colours, int most);

}  // namespace curveshow
