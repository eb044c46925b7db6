#include "render/plot.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "render/plot_order.h"
#include "render/plot_pens.h"
#include "show/numeric.h"

namespace curveshow {
namespace {

// Where the drawing's pixels land on the page: a pixel's centre at
// left + (x + 0.5) * scale millimetres on paper, at x itself without.
struct Layout {
  bool paper = false;
  double scale = 1, left = 0, top = 0;  // millimetres

  std::int64_t X(double x) const { return Ticks(paper ? left + (x + 0.5) * scale : x); }
  std::int64_t Y(double y) const { return Ticks(paper ? top + (y + 0.5) * scale : y); }
  static std::int64_t Ticks(double units) { return static_cast<std::int64_t>(RoundHalfEven(units * kPlotTicks)); }
};

// Micrometres to ticks of the page's unit; a CSS pixel is 1/96 inch.
double TicksOf(std::int64_t um, bool paper) {
  return paper ? static_cast<double>(um) * kPlotTicks / 1000 : static_cast<double>(um) * kPlotTicks * 96 / 25400;
}

// The part of a segment inside [0, width-1] x [0, height-1], the pixels the
// show could set, as fractions of the way along it (Liang and Barsky).
struct Clipped {
  double t0 = 0, t1 = 1;
};

std::optional<Clipped> Clip(PlotPoint a, PlotPoint b, int width, int height) {
  Clipped c;
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {static_cast<double>(a.x), static_cast<double>(width - 1) - a.x, static_cast<double>(a.y),
                       static_cast<double>(height - 1) - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return std::nullopt;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) {
      if (r > c.t1) return std::nullopt;
      c.t0 = std::max(c.t0, r);
    } else {
      if (r < c.t0) return std::nullopt;
      c.t1 = std::min(c.t1, r);
    }
  }
  return c;
}

std::uint64_t Key(PlotVertex v) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v.x)) << 32 | static_cast<std::uint32_t>(v.y);
}

double Length(PlotVertex a, PlotVertex b) {
  const double dx = static_cast<double>(b.x - a.x), dy = static_cast<double>(b.y - a.y);
  return std::sqrt(dx * dx + dy * dy);
}

// A layer as the marks come in: strokes and dots in the order drawn.
struct LayerBuilder {
  std::vector<PlotStroke> strokes;
  std::unordered_set<std::uint64_t> dots;  // a pen touches each place once

  void Add(PlotStroke&& stroke) {
    if (stroke.empty()) return;
    if (stroke.size() == 1 && !dots.insert(Key(stroke[0])).second) return;
    strokes.push_back(std::move(stroke));
  }
};

// Strokes whose ends meet become one: each stroke, in order, takes on at
// its end, then at its start, the first unused stroke with an end there
// (turned round where that is its far end).
std::vector<PlotStroke> Join(std::vector<PlotStroke> strokes) {
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> at;  // stroke ends by place
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    if (strokes[i].size() < 2) continue;
    at[Key(strokes[i].front())].push_back(i);
    at[Key(strokes[i].back())].push_back(i);
  }
  std::vector<char> used(strokes.size(), false);
  const auto take_at = [&](PlotVertex v, std::size_t self) -> std::optional<std::size_t> {
    const auto found = at.find(Key(v));
    if (found == at.end()) return std::nullopt;
    for (std::size_t j : found->second) {
      if (j != self && !used[j]) return j;
    }
    return std::nullopt;
  };
  std::vector<PlotStroke> joined;
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    PlotStroke stroke = std::move(strokes[i]);
    if (stroke.size() >= 2) {
      for (int side = 0; side < 2; ++side) {
        while (const auto j = take_at(stroke.back(), i)) {
          used[*j] = true;
          PlotStroke& next = strokes[*j];
          if (next.front() != stroke.back()) std::reverse(next.begin(), next.end());
          stroke.insert(stroke.end(), next.begin() + 1, next.end());
        }
        std::reverse(stroke.begin(), stroke.end());
      }
    }
    joined.push_back(std::move(stroke));
  }
  return joined;
}

// Douglas and Peucker: a vertex is kept where leaving it out would move the
// stroke more than the tolerance (measured to the segment that replaces it).
PlotStroke Simplify(const PlotStroke& stroke, double tolerance) {
  if (tolerance <= 0 || stroke.size() < 3) return stroke;
  std::vector<char> keep(stroke.size(), false);
  keep.front() = keep.back() = true;
  std::vector<std::pair<std::size_t, std::size_t>> spans{{0, stroke.size() - 1}};
  const double limit = tolerance * tolerance;
  while (!spans.empty()) {
    const auto [first, last] = spans.back();
    spans.pop_back();
    const PlotVertex a = stroke[first], b = stroke[last];
    const double dx = static_cast<double>(b.x - a.x), dy = static_cast<double>(b.y - a.y);
    const double span = dx * dx + dy * dy;
    double farthest = -1;
    std::size_t far = first;
    for (std::size_t i = first + 1; i < last; ++i) {
      const double px = static_cast<double>(stroke[i].x - a.x), py = static_cast<double>(stroke[i].y - a.y);
      const double along = px * dx + py * dy;
      double d;
      if (span == 0 || along <= 0) {
        d = px * px + py * py;
      } else if (along >= span) {
        const double qx = static_cast<double>(stroke[i].x - b.x), qy = static_cast<double>(stroke[i].y - b.y);
        d = qx * qx + qy * qy;
      } else {
        const double cross = px * dy - py * dx;
        d = cross * cross / span;
      }
      if (d > farthest) {
        farthest = d;
        far = i;
      }
    }
    if (farthest > limit) {
      keep[far] = true;
      spans.push_back({first, far});
      spans.push_back({far, last});
    }
  }
  PlotStroke kept;
  for (std::size_t i = 0; i < stroke.size(); ++i) {
    if (keep[i]) kept.push_back(stroke[i]);
  }
  return kept;
}

Layout LayOut(Plot* plot, int width, int height, const PlotSettings& settings) {
  Layout layout;
  if (!settings.paper) {
    plot->width = std::int64_t{width} * kPlotTicks;
    plot->height = std::int64_t{height} * kPlotTicks;
    plot->left = plot->top = -kPlotTicks / 2;
    return layout;
  }
  std::int64_t page_w = settings.paper->width_um, page_h = settings.paper->height_um;
  if (settings.paper->turns && (page_w > page_h) != (width > height) && width != height) std::swap(page_w, page_h);
  plot->millimetres = true;
  plot->width = page_w / (1000 / kPlotTicks);
  plot->height = page_h / (1000 / kPlotTicks);
  const double room_w = static_cast<double>(page_w - 2 * settings.margin_um) / 1000;
  const double room_h = static_cast<double>(page_h - 2 * settings.margin_um) / 1000;
  layout.paper = true;
  layout.scale = std::min(room_w / width, room_h / height);
  layout.left = (static_cast<double>(page_w) / 1000 - width * layout.scale) / 2;
  layout.top = (static_cast<double>(page_h) / 1000 - height * layout.scale) / 2;
  return layout;
}

}  // namespace

Plot MakePlot(const PlotMarks& marks, int width, int height, const PlotSettings& settings) {
  Plot plot;
  const Layout layout = LayOut(&plot, width, height, settings);
  plot.pen_width = static_cast<std::int64_t>(RoundHalfEven(TicksOf(settings.pen_width_um, layout.paper)));

  // The pens, from the colours of the marks that reach the page, each
  // segment that moves and each pixel counted once; black has its own.
  // Counted in size_t, a mark each (as the marks' own vector counts them):
  // the same map as PenChoice's, one map's code fewer in the page's module.
  std::unordered_map<Colour, std::size_t> counts;
  const auto inside = [&](PlotPoint p) { return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height; };
  for (const PlotMarks::Chain& chain : marks.chains) {
    for (std::size_t i = chain.pixel ? chain.begin : chain.begin + 1; i < chain.end; ++i) {
      const bool seen = chain.pixel ? inside(marks.points[i])
                                    : marks.points[i - 1] != marks.points[i] &&
                                          Clip(marks.points[i - 1], marks.points[i], width, height).has_value();
      if (seen && marks.colours[i] != kBlack) ++counts[marks.colours[i]];
    }
  }
  std::vector<ColourCount> counted;
  for (const auto& [colour, count] : counts) counted.push_back({colour, count});
  if (counted.empty()) {  // nothing but segments that stay on their pixels: those, then
    for (std::size_t i = 0; i < marks.points.size(); ++i) {
      if (marks.colours[i] != kBlack) ++counts[marks.colours[i]];
    }
    for (const auto& [colour, count] : counts) counted.push_back({colour, count});
  }
  PenChoice pens = ChoosePens(counted, settings.pens);
  // A segment that stays on its pixel adds no line, so its colour may not
  // have been counted: it takes the nearest pen.
  const std::size_t black = pens.pens.size();
  const auto slot_of = [&](Colour c) {
    if (c == kBlack) return black;
    const auto found = pens.pen.find(c);
    if (found != pens.pen.end()) return found->second;
    std::size_t nearest = 0;
    std::int64_t nearest_d = -1;
    for (std::size_t i = 0; i < pens.pens.size(); ++i) {
      std::int64_t d = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        const std::int64_t e = std::int64_t{c >> shift & 0xff} - std::int64_t{pens.pens[i] >> shift & 0xff};
        d += e * e;
      }
      if (nearest_d < 0 || d < nearest_d) nearest = i, nearest_d = d;
    }
    pens.pen.emplace(c, nearest);
    return nearest;
  };

  std::vector<LayerBuilder> builders(black + 1);
  std::vector<std::size_t> first_use;  // slots, in order of first use
  std::vector<char> used(black + 1, false);
  const auto add = [&](std::size_t slot, PlotStroke&& stroke) {
    if (stroke.empty()) return;
    if (!used[slot]) {
      used[slot] = true;
      if (slot != black) first_use.push_back(slot);
    }
    builders[slot].Add(std::move(stroke));
  };

  for (const PlotMarks::Chain& chain : marks.chains) {
    if (chain.pixel) {
      const PlotPoint p = marks.points[chain.begin];
      if (inside(p)) {
        add(slot_of(marks.colours[chain.begin]), PlotStroke{{layout.X(p.x), layout.Y(p.y)}});
      }
      continue;
    }
    PlotStroke stroke;
    std::size_t slot = 0;
    for (std::size_t i = chain.begin + 1; i < chain.end; ++i) {
      const PlotPoint a = marks.points[i - 1], b = marks.points[i];
      const auto clipped = Clip(a, b, width, height);
      if (!clipped) {
        add(slot, std::move(stroke));
        stroke.clear();
        continue;
      }
      const std::size_t s = slot_of(marks.colours[i]);
      const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
      const auto at = [&](double t) {
        return t == 0   ? PlotVertex{layout.X(a.x), layout.Y(a.y)}
               : t == 1 ? PlotVertex{layout.X(b.x), layout.Y(b.y)}
                        : PlotVertex{layout.X(a.x + t * dx), layout.Y(a.y + t * dy)};
      };
      const PlotVertex start = at(clipped->t0), end = at(clipped->t1);
      if (stroke.empty() || s != slot || stroke.back() != start) {
        add(slot, std::move(stroke));
        stroke = {start};
        slot = s;
      }
      if (end != stroke.back()) stroke.push_back(end);
      if (clipped->t1 < 1) {  // it leaves the drawing here
        add(slot, std::move(stroke));
        stroke.clear();
      }
    }
    add(slot, std::move(stroke));
  }

  first_use.push_back(black);
  const PlotVertex home{plot.left, plot.top};
  const double tolerance = TicksOf(settings.tolerance_um, layout.paper);
  for (std::size_t slot : first_use) {
    if (!used[slot]) continue;
    PlotLayer layer;
    layer.pen = slot == black ? kBlack : pens.pens[slot];
    layer.hidden = slot == black;
    std::vector<PlotStroke> strokes = Join(std::move(builders[slot].strokes));
    for (PlotStroke& stroke : strokes) {
      stroke = Simplify(stroke, tolerance);
      for (std::size_t i = 1; i < stroke.size(); ++i) layer.pen_down += Length(stroke[i - 1], stroke[i]);
    }
    layer.travel_before = PenUpTravel(strokes, home);
    std::vector<PlotStroke> ordered = OrderStrokes(strokes, home);
    layer.travel_after = PenUpTravel(ordered, home);
    if (layer.travel_after <= layer.travel_before) {
      layer.strokes = std::move(ordered);
    } else {
      layer.strokes = std::move(strokes);
      layer.travel_after = layer.travel_before;
    }
    plot.layers.push_back(std::move(layer));
  }
  return plot;
}

}  // namespace curveshow
