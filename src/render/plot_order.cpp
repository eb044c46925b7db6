/*
 * Orders a layer's strokes greedily: starting from home, OrderStrokes asks a Grid for the nearest
 * stroke end not yet taken, marks that stroke taken, reverses it if it was entered at its last
 * vertex, and moves the pen to its new end. Grid buckets the ends of the untaken strokes into
 * square cells and searches rings of cells outward. It shares the `taken` vector with OrderStrokes
 * by reference and drops taken entries from a cell only when a search meets them. PenUpTravel
 * measures the pen-up distance of any given order.
 */
#include "render/plot_order.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace curveshow {
namespace {

// Exact integer squared distance, so comparisons and ties never depend on floating-point rounding.
std::int64_t Squared(PlotVertex a, PlotVertex b) {
  const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
  return dx * dx + dy * dy;
}

// A way into a stroke: at its first vertex, or at its last (turned round).
struct Entry {
  std::uint32_t stroke;
  bool reversed;
};

// Stroke ends by cell, for the strokes not yet taken.
class Grid {
 public:
  // Keeps references to both vectors, so they must outlive the grid and keep their sizes; every
  // untaken stroke must be non-empty, since front() and back() are read.
  Grid(const std::vector<PlotStroke>& strokes, const std::vector<char>& taken) : strokes_(strokes), taken_(taken) {
    std::int64_t x0 = std::numeric_limits<std::int64_t>::max(), y0 = x0, x1 = std::numeric_limits<std::int64_t>::min(),
                 y1 = x1;
    std::size_t count = 0;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
      // Taken strokes are skipped before front() is read, since OrderStrokes has already moved
      // them out and left them empty.
      if (taken[i]) continue;
      ++count;
      for (const PlotVertex& v : {strokes[i].front(), strokes[i].back()}) {
        x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
      }
    }
    live_ = count;
    if (count == 0) return;
    // About one stroke a cell.
    side_ = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::sqrt(static_cast<double>(count))));
    x0_ = x0, y0_ = y0;
    // Chosen so that side cells cover the whole span; for example, a span of 100 with side 3 gives
    // cells of 34, covering offsets 0 to 101.
    cell_ = std::max<std::int64_t>(1, (std::max(x1 - x0, y1 - y0) + side_) / side_);
    cells_.assign(static_cast<std::size_t>(side_ * side_), {});
    for (std::size_t i = 0; i < strokes.size(); ++i) {
      if (taken[i]) continue;
      Put({static_cast<std::uint32_t>(i), false}, strokes[i].front());
      // A dot or a closed stroke gets only its forward entry, so it is never reversed and never
      // listed twice.
      if (strokes[i].size() > 1 && strokes[i].back() != strokes[i].front()) {
        Put({static_cast<std::uint32_t>(i), true}, strokes[i].back());
      }
    }
  }

  std::size_t built_for() const { return live_; }

  // The nearest way into a stroke not taken, from `from`.
  std::optional<Entry> Nearest(PlotVertex from) {
    // A `from` outside the box is clamped onto the nearest edge cell.
    const std::int64_t cx = CellOf(from.x - x0_), cy = CellOf(from.y - y0_);
    std::optional<Entry> best;
    std::int64_t best_d = 0;
    for (std::int64_t ring = 0; ring <= 2 * side_; ++ring) {
      // Every point of this ring lies at least (ring - 1) cells away.
      if (best && ring > 1) {
        const std::int64_t reach = (ring - 1) * cell_;
        // The test is strict, so a ring whose cells could hold an end at exactly best_d is still
        // scanned and the tie rule in Look still applies.
        if (reach * reach > best_d) break;
      }
      for (std::int64_t y = cy - ring; y <= cy + ring; ++y) {
        if (y < 0 || y >= side_) continue;
        const bool edge = y == cy - ring || y == cy + ring;
        // Top and bottom rows of a ring are walked cell by cell; the rows between visit only the
        // two side cells, stepping by 2 * ring.
        for (std::int64_t x = cx - ring; x <= cx + ring; x += edge ? 1 : 2 * ring) {
          if (x >= 0 && x < side_) Look(&cells_[static_cast<std::size_t>(y * side_ + x)], from, &best, &best_d);
          // Ring 0 has a step of 0 and a single cell, so the loop must stop here.
          if (ring == 0) break;
        }
      }
    }
    return best;
  }

 private:
  std::int64_t CellOf(std::int64_t offset) const { return std::clamp<std::int64_t>(offset / cell_, 0, side_ - 1); }

  void Put(Entry entry, PlotVertex at) {
    cells_[static_cast<std::size_t>(CellOf(at.y - y0_) * side_ + CellOf(at.x - x0_))].push_back(entry);
  }

  PlotVertex At(Entry e) const { return e.reversed ? strokes_[e.stroke].back() : strokes_[e.stroke].front(); }

  void Look(std::vector<Entry>* cell, PlotVertex from, std::optional<Entry>* best, std::int64_t* best_d) {
    // A taken entry is replaced by the cell's last entry and i is not advanced, so the entry moved
    // in is still examined.
    for (std::size_t i = 0; i < cell->size();) {
      const Entry e = (*cell)[i];
      if (taken_[e.stroke]) {  // gone: forget it here too
        (*cell)[i] = cell->back();
        cell->pop_back();
        continue;
      }
      const std::int64_t d = Squared(from, At(e));
      // Equal distances go to the lower stroke index, then to the forward entry, which makes the
      // order the same on every processor.
      if (!*best || d < *best_d ||
          (d == *best_d && (e.stroke < (*best)->stroke || (e.stroke == (*best)->stroke && !e.reversed)))) {
        *best = e;
        *best_d = d;
      }
      ++i;
    }
  }

  const std::vector<PlotStroke>& strokes_;
  const std::vector<char>& taken_;
  std::size_t live_ = 0;
  std::int64_t side_ = 0, cell_ = 1, x0_ = 0, y0_ = 0;
  std::vector<std::vector<Entry>> cells_;
};

}  // namespace

// The strokes are taken by value and moved into `ordered` one by one.
std::vector<PlotStroke> OrderStrokes(std::vector<PlotStroke> strokes, PlotVertex home) {
  std::vector<char> taken(strokes.size(), false);
  std::vector<PlotStroke> ordered;
  ordered.reserve(strokes.size());
  PlotVertex pen = home;
  std::optional<Grid> grid;
  while (ordered.size() < strokes.size()) {
    // As strokes are taken the cells empty; a grid of the rest keeps the
    // search short.
    const std::size_t left = strokes.size() - ordered.size();
    // The first pass builds the grid; after that it is rebuilt when fewer than a quarter of the
    // strokes it was built for remain. For example, a grid built for 1000 is rebuilt when 249 are
    // left.
    if (!grid || 4 * left < grid->built_for()) grid.emplace(strokes, taken);
    // Never empty here: every untaken stroke still has an entry in the current grid.
    const Entry next = *grid->Nearest(pen);
    taken[next.stroke] = true;
    PlotStroke& stroke = strokes[next.stroke];
    // Reversed so that the chosen end becomes the first vertex.
    if (next.reversed) std::reverse(stroke.begin(), stroke.end());
    pen = stroke.back();
    ordered.push_back(std::move(stroke));
  }
  return ordered;
}

double PenUpTravel(const std::vector<PlotStroke>& strokes, PlotVertex home) {
  double travel = 0;
  PlotVertex pen = home;
  for (const PlotStroke& stroke : strokes) {
    // An empty list gives 0; each stroke must have a vertex.
    travel += std::sqrt(static_cast<double>(Squared(pen, stroke.front())));
    pen = stroke.back();
  }
  return travel;
}

}  // namespace curveshow
