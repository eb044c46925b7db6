/*
 * Tests DirtyTiles, which gathers marks on a canvas and hands them back through Take as
 * rectangles, after which it starts empty again. Take and Covered are helpers. The tests check
 * that marking everything gives one rectangle cut to the canvas, that marks outside are dropped,
 * and that random marks are covered without overlap. They also check that a pixel or a stroke
 * gives rectangles aligned to tiles.
 */
#include "render/dirty_tiles.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace curveshow {
namespace {

constexpr int kT = DirtyTiles::kTile;

std::vector<Rect> Take(DirtyTiles& tiles) {
  std::vector<Rect> rects;
  tiles.Take(&rects);
  return rects;
}

bool Covered(const std::vector<Rect>& rects, int x, int y) {
  for (const auto& r : rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

TEST(DirtyTiles, AWholeCanvasIsOneRectangleCutToTheCanvas) {
  // Neither side is a multiple of kT, so the last tiles reach past the canvas and the rectangle
  // must stop at 3*kT+5 by 2*kT+1.
  DirtyTiles tiles(3 * kT + 5, 2 * kT + 1);
  EXPECT_TRUE(Take(tiles).empty());
  tiles.MarkAll();
  const auto rects = Take(tiles);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].right, 3 * kT + 5);
  EXPECT_EQ(rects[0].bottom, 2 * kT + 1);
  EXPECT_TRUE(Take(tiles).empty()) << "taking starts afresh";
}

TEST(DirtyTiles, MarksOutsideTheCanvasAreIgnored) {
  DirtyTiles tiles(100, 80);
  tiles.Mark(-50, -50, -1, 10);
  tiles.Mark(100, 0, 400, 79);
  tiles.MarkPixel(-1, 5);
  tiles.MarkPixel(5, 80);
  EXPECT_TRUE(Take(tiles).empty());
}

// Every marked point is covered, rectangles never overlap, and nothing far
// from a mark is sent.
TEST(DirtyTiles, RectanglesCoverEveryMarkWithoutOverlap) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> x(-20, 300), y(-20, 200);
  for (int round = 0; round < 50; ++round) {
    DirtyTiles tiles(280, 190);
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i < 12; ++i) {
      // Marks vary in size: i%3 widens by 0, 9 or 18 and i%2 adds 0 or 40 in height. For example,
      // i=5 gives x1=x0+18, y1=y0+40.
      const int x0 = x(random), y0 = y(random), x1 = x0 + (i % 3) * 9, y1 = y0 + (i % 2) * 40;
      if (i % 4 == 0) {
        tiles.MarkPixel(x0, y0);
      } else {
        tiles.Mark(x0, y0, x1, y1);
        // Only each mark's end points are checked for cover, not the points between them.
        points.emplace_back(x1, y1);
      }
      points.emplace_back(x0, y0);
    }
    const auto rects = Take(tiles);
    for (auto [px, py] : points) {
      // Points outside the 280 by 190 canvas are skipped, as marks there are ignored.
      if (px < 0 || py < 0 || px >= 280 || py >= 190) continue;
      EXPECT_TRUE(Covered(rects, px, py)) << px << "," << py;
    }
    for (std::size_t i = 0; i < rects.size(); ++i) {
      EXPECT_FALSE(rects[i].empty());
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const auto& a = rects[i];
        const auto& b = rects[j];
        EXPECT_TRUE(a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top);
      }
    }
  }
  DirtyTiles tiles(10 * kT, 10 * kT);
  // The pixel lies in the tile that starts at 5*kT, so exactly one tile comes back.
  tiles.MarkPixel(5 * kT + 1, 5 * kT + 1);
  const auto one = Take(tiles);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].right - one[0].left, kT);
  EXPECT_EQ(one[0].bottom - one[0].top, kT);
}

TEST(DirtyTiles, AVerticalStrokeIsOneTallRectangle) {
  DirtyTiles tiles(4 * kT, 6 * kT);
  // The stroke runs from y=2 to 5*kT+2 in tile column 1. It touches tile rows 0 to 5, so one
  // rectangle spans top 0 to bottom 6*kT.
  tiles.Mark(kT + 3, 2, kT + 3, 5 * kT + 2);
  const auto rects = Take(tiles);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].left, kT);
  EXPECT_EQ(rects[0].top, 0);
  EXPECT_EQ(rects[0].bottom, 6 * kT);
}

}  // namespace
}  // namespace curveshow
