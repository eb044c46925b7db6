#include "render/plot_pens.h"

#include <algorithm>

namespace curveshow {
namespace {

std::uint8_t Channel(Colour c, int channel) { return (c >> (8 * channel)) & 0xff; }

struct Box {
  std::size_t begin, end;  // of the sorted colours
  int channel = 0;         // its widest
  int range = -1;          // that channel's spread; -1 for a box of one colour
};

void Measure(Box* box, const std::vector<ColourCount>& colours) {
  box->range = -1;
  if (box->end - box->begin < 2) return;
  for (int channel = 0; channel < 3; ++channel) {
    int low = 255, high = 0;
    for (std::size_t i = box->begin; i < box->end; ++i) {
      low = std::min<int>(low, Channel(colours[i].colour, channel));
      high = std::max<int>(high, Channel(colours[i].colour, channel));
    }
    if (high - low > box->range) {
      box->range = high - low;
      box->channel = channel;
    }
  }
}

// Sorts colours[begin, end) by one channel, keeping the order of equals:
// a counting sort, which a byte's 256 values make simple (and smaller than
// std::stable_sort's merges in the page's module).
void SortStably(std::vector<ColourCount>* colours, std::size_t begin, std::size_t end, int channel) {
  std::size_t first[257] = {};  // where each value's run starts, after counting
  for (std::size_t i = begin; i < end; ++i) ++first[Channel((*colours)[i].colour, channel) + 1];
  for (int value = 1; value <= 256; ++value) first[value] += first[value - 1];
  std::vector<ColourCount> sorted(end - begin);
  for (std::size_t i = begin; i < end; ++i) sorted[first[Channel((*colours)[i].colour, channel)]++] = (*colours)[i];
  std::copy(sorted.begin(), sorted.end(), colours->begin() + static_cast<std::ptrdiff_t>(begin));
}

}  // namespace

PenChoice ChoosePens(std::span<const ColourCount> counted, int most) {
  std::vector<ColourCount> colours(counted.begin(), counted.end());
  std::sort(colours.begin(), colours.end(),
            [](const ColourCount& a, const ColourCount& b) { return a.colour < b.colour; });
  std::vector<Box> boxes;
  if (!colours.empty()) {
    boxes.push_back({0, colours.size()});
    Measure(&boxes.back(), colours);
  }
  while (static_cast<int>(boxes.size()) < most) {
    // The widest box, the first of equals: ties go the same way everywhere.
    std::size_t widest = 0;
    for (std::size_t i = 1; i < boxes.size(); ++i) {
      if (boxes[i].range > boxes[widest].range) widest = i;
    }
    if (boxes.empty() || boxes[widest].range < 0) break;
    Box& box = boxes[widest];
    const int channel = box.channel;
    SortStably(&colours, box.begin, box.end, channel);
    // The first colour at which half the box's marks lie before it, kept
    // off the ends so both halves have a colour.
    std::uint64_t total = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) total += colours[i].count;
    std::uint64_t before = 0;
    std::size_t split = box.begin + 1;
    for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
      before += colours[i].count;
      split = i + 1;
      if (2 * before >= total) break;
    }
    Box upper{split, box.end};
    box.end = split;
    Measure(&box, colours);
    Measure(&upper, colours);
    boxes.push_back(upper);
  }
  PenChoice choice;
  for (const Box& box : boxes) {
    std::uint64_t weight = 0, sum[3] = {0, 0, 0};
    for (std::size_t i = box.begin; i < box.end; ++i) {
      const std::uint64_t w = std::max<std::uint64_t>(colours[i].count, 1);
      weight += w;
      for (int channel = 0; channel < 3; ++channel) sum[channel] += w * Channel(colours[i].colour, channel);
    }
    Colour pen = 0;
    // The mean, rounded half up.
    for (int channel = 0; channel < 3; ++channel)
      pen |= static_cast<Colour>((2 * sum[channel] + weight) / (2 * weight)) << (8 * channel);
    for (std::size_t i = box.begin; i < box.end; ++i) choice.pen[colours[i].colour] = choice.pens.size();
    choice.pens.push_back(pen);
  }
  return choice;
}

}  // namespace curveshow
