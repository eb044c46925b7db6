// The plot of --svg on small hand-made drawings: pens, clipping, chains,
// joining, thinning and the pen's order. The whole show's plots are checked
// against its log in tests/cli/svg_test.py.
#include "render/plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "render/plot_order.h"
#include "render/plot_pens.h"
#include "render/plot_svg.h"
#include "render/plot_tracer.h"
#include "support/shows.h"

namespace curveshow {
namespace {

PlotSettings Exact() {
  PlotSettings settings;
  settings.tolerance_um = 0;
  return settings;
}

// Each layer as "#rrggbb: x,y x,y | x,y" in whole pixels (ticks / 100), its
// strokes in the order the pen takes them.
std::vector<std::string> Layers(const Plot& plot) {
  std::vector<std::string> layers;
  for (const PlotLayer& layer : plot.layers) {
    std::string text = HexColour(layer.pen) + (layer.hidden ? " hidden:" : ":");
    for (std::size_t s = 0; s < layer.strokes.size(); ++s) {
      text += s ? " |" : "";
      for (const PlotVertex& v : layer.strokes[s]) {
        text += ' ';
        text += std::to_string(v.x / kPlotTicks);
        text += ',';
        text += std::to_string(v.y / kPlotTicks);
        if (v.x % kPlotTicks || v.y % kPlotTicks) text += "~";  // a point between pixels
      }
    }
    layers.push_back(text);
  }
  return layers;
}

TEST(Plot, StrokesBreakWhereTheyLeaveTheDrawingOrChangeColourAndBlackComesLast) {
  NullSurface nowhere(10, 10);
  PlotTracer tracer(nowhere, 1, 1);
  tracer.SceneStarting(1);
  // A chain that runs off the right edge of a 10x10 drawing and comes back.
  tracer.Line(6, 2, 8, 2, kRed);
  tracer.Line(8, 2, 12, 2, kRed);
  tracer.Line(12, 2, 12, 6, kRed);
  tracer.Line(12, 6, 7, 6, kRed);
  // It turns green, then black where it goes on.
  tracer.Line(7, 6, 7, 8, kGreen);
  tracer.Line(7, 8, 5, 8, kBlack);
  // Dots: one twice, one outside.
  tracer.SetPixel(1, 1, kBlue);
  tracer.SetPixel(1, 1, kBlue);
  tracer.SetPixel(-1, 4, kBlue);
  tracer.SceneFinished(1);
  tracer.Line(0, 0, 9, 9, kRed);  // after the last scene: not kept
  const Plot plot = MakePlot(tracer.marks(), 10, 10, Exact());
  // Layers in the order their pens are first used.
  EXPECT_EQ(Layers(plot), (std::vector<std::string>{
                              "#ff0000: 6,2 8,2 9,2 | 9,6 7,6", "#00ff00: 7,6 7,8", "#0000ff: 1,1",
                              "#000000 hidden: 5,8 7,8",  // turned: its nearer end first
                          }));
  EXPECT_EQ(plot.width, 1000);
  EXPECT_EQ(plot.left, -50);  // a pixel's centre on its whole coordinates
}

TEST(Plot, ASlantedSegmentIsClippedWhereItCrossesTheEdge) {
  PlotMarks marks;
  marks.points = {{-4, 0}, {6, 5}};
  marks.colours = {kRed, kRed};
  marks.chains = {{0, 2, false}};
  const Plot plot = MakePlot(marks, 10, 10, Exact());
  ASSERT_EQ(plot.layers.size(), 1u);
  ASSERT_EQ(plot.layers[0].strokes.size(), 1u);
  // x = 0 at t = 0.4: y = 2.
  EXPECT_EQ(plot.layers[0].strokes[0], (PlotStroke{{0, 200}, {600, 500}}));
}

TEST(Plot, StrokesWhoseEndsMeetAreJoinedAndThinnedWithinTheTolerance) {
  PlotMarks marks;
  // Two chains in one colour: the second ends where the first starts.
  marks.points = {{2, 2}, {5, 2}, {8, 3}, /* */ {2, 8}, {2, 5}, {2, 2}};
  marks.colours = {kRed, kRed, kRed, kRed, kRed, kRed};
  marks.chains = {{0, 3, false}, {3, 6, false}};
  PlotSettings settings = Exact();
  EXPECT_EQ(Layers(MakePlot(marks, 10, 10, settings)), (std::vector<std::string>{"#ff0000: 2,8 2,5 2,2 5,2 8,3"}));
  // 1.2 px as millimetres leaves out 2,5 (on the line) and 5,2 (half a
  // pixel off it), not 2,2 (4.6 px off).
  settings.tolerance_um = 1200 * 254 / 960;
  EXPECT_EQ(Layers(MakePlot(marks, 10, 10, settings)), (std::vector<std::string>{"#ff0000: 2,8 2,2 8,3"}));
}

TEST(Plot, PensAreTheColoursUpToTheirNumberThenMeansOfBoxes) {
  struct Case {
    const char* name;
    std::vector<ColourCount> colours;
    int most;
    std::vector<Colour> pens;  // sorted
  };
  const Case cases[] = {
      {"as many as pens", {{kRed, 5}, {kGreen, 1}}, 2, {kRed, kGreen}},
      {"one pen: the mean weighted by marks", {{0x000010, 3}, {0x000020, 1}}, 1, {0x000014}},
      {"two reds and two blues: a pen each",
       {{0x0000f0, 1}, {0x0000f2, 1}, {0xf00000, 1}, {0xf20000, 1}},
       2,
       {0x0000f1, 0xf10000}},
      {"none", {}, 6, {}},
  };
  for (const Case& c : cases) {
    PenChoice choice = ChoosePens(c.colours, c.most);
    std::sort(choice.pens.begin(), choice.pens.end());
    std::vector<Colour> want = c.pens;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(choice.pens, want) << c.name;
    for (const ColourCount& colour : c.colours) EXPECT_EQ(choice.pen.count(colour.colour), 1u) << c.name;
  }
  // A ramp of many colours: at most that many pens, and the same whatever
  // order the colours come in.
  std::vector<ColourCount> ramp;
  for (int i = 0; i < 500; ++i) {
    const auto c = [](int v) { return static_cast<std::int16_t>(v); };
    ramp.push_back({Rgb(c(i % 256), c(i / 2 % 256), c(255 - i % 256)), 1 + static_cast<std::uint64_t>(i % 3)});
  }
  const PenChoice first = ChoosePens(ramp, 6);
  std::shuffle(ramp.begin(), ramp.end(), std::mt19937(7));
  const PenChoice second = ChoosePens(ramp, 6);
  EXPECT_EQ(first.pens.size(), 6u);
  EXPECT_EQ(first.pens, second.pens);
  // Pinned, in the order the boxes split: the ramp's channels repeat, so a
  // box sorted by one keeps equals in the order the last sort left them.
  EXPECT_EQ(first.pens, (std::vector<Colour>{0xe00f1f, 0x445dbb, 0xc09f3f, 0x63ce9c, 0x24e1db, 0xa3305c}));
  EXPECT_EQ(ChoosePens(ramp, 7).pens,
            (std::vector<Colour>{0xe00f1f, 0x634e9c, 0xc09f3f, 0x63ce9c, 0x24e1db, 0xa3305c, 0x256dda}));
  for (const ColourCount& colour : ramp) EXPECT_EQ(first.pen.at(colour.colour), second.pen.at(colour.colour));
}

bool Before(PlotVertex a, PlotVertex b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

// The strokes each way round their lesser end first, sorted: equal for two
// lists of the same strokes in any order and direction.
std::vector<PlotStroke> Canonical(std::vector<PlotStroke> strokes) {
  for (PlotStroke& s : strokes) {
    if (std::lexicographical_compare(s.rbegin(), s.rend(), s.begin(), s.end(), Before)) {
      std::reverse(s.begin(), s.end());
    }
  }
  std::sort(strokes.begin(), strokes.end(), [](const PlotStroke& a, const PlotStroke& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), Before);
  });
  return strokes;
}

TEST(Plot, ThePenTakesTheNearestStrokeEndNextAndNeverTravelsFurther) {
  // Seeded: strokes scattered at random, each ordering no longer than the
  // order drawn, every stroke once, each forwards or reversed.
  std::mt19937 random(36);
  for (int round = 0; round < 20; ++round) {
    std::vector<PlotStroke> strokes;
    const int count = 1 + static_cast<int>(random() % 300);
    for (int i = 0; i < count; ++i) {
      PlotStroke stroke;
      const int length = 1 + static_cast<int>(random() % 3);
      for (int v = 0; v < length; ++v) {
        const std::int64_t x = random() % 5000;
        const std::int64_t y = random() % 5000;
        stroke.push_back({x, y});
      }
      strokes.push_back(stroke);
    }
    const PlotVertex home{0, 0};
    const std::vector<PlotStroke> ordered = OrderStrokes(strokes, home);
    ASSERT_EQ(ordered.size(), strokes.size());
    EXPECT_LE(PenUpTravel(ordered, home), PenUpTravel(strokes, home)) << "round " << round;
    EXPECT_EQ(Canonical(ordered), Canonical(strokes)) << "round " << round;
  }
  // From home the nearer end of a stroke comes first: this one is turned.
  const std::vector<PlotStroke> one = OrderStrokes({{{900, 900}, {10, 0}}, {{500, 500}}}, {0, 0});
  EXPECT_EQ(one, (std::vector<PlotStroke>{{{10, 0}, {900, 900}}, {{500, 500}}}));
}

TEST(Plot, OnPaperTheDrawingIsFittedToTheMarginAndCentred) {
  PlotMarks marks;
  marks.points = {{0, 0}, {99, 49}};
  marks.colours = {kRed, kRed};
  marks.chains = {{0, 2, false}};
  PlotSettings settings = Exact();
  settings.paper = PaperSize{300000, 200000, false};
  // 280 mm across 100 px: 2.8 mm a pixel, 140 mm high, so 30 mm above.
  const Plot plot = MakePlot(marks, 100, 50, settings);
  EXPECT_EQ(plot.layers[0].strokes[0], (PlotStroke{{1140, 3140}, {28860, 16860}}));
  const std::string svg = PlotSvg(plot);
  EXPECT_NE(svg.find("width=\"300mm\" height=\"200mm\" viewBox=\"0 0 300 200\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("inkscape:label=\"1 #ff0000\" stroke=\"#ff0000\" stroke-width=\"0.3\""), std::string::npos) << svg;
  // A named size turns to the drawing: A4 is landscape for a wide one.
  settings.paper = PaperSize{210000, 297000, true};
  const Plot a4 = MakePlot(marks, 100, 50, settings);
  EXPECT_EQ(a4.width, 29700);
  EXPECT_EQ(a4.height, 21000);
  EXPECT_EQ(MakePlot(marks, 50, 100, settings).width, 21000);
}

}  // namespace
}  // namespace curveshow
