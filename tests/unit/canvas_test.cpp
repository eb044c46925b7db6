#include "render/canvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace curveshow {
namespace {

constexpr Colour kInk = 0x123456;

// The canvas as rows of '#' (ink) and '.' (anything else).
std::vector<std::string> Picture(const Canvas& c) {
  std::vector<std::string> rows;
  for (int y = 0; y < c.height(); ++y) {
    std::string row;
    for (int x = 0; x < c.width(); ++x) row += c.At(x, y) == kInk ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

struct Segment {
  int x0, y0, x1, y1;
};

TEST(Canvas, SegmentsAreSolidWithBothEndPointsSet) {
  struct Case {
    Segment s;
    std::vector<std::string> picture;
  };
  const Case cases[] = {
      {{1, 1, 5, 1}, {"......", ".#####", "......", "......"}},
      {{4, 3, 4, 0}, {"....#.", "....#.", "....#.", "....#."}},
      {{0, 0, 3, 3}, {"#.....", ".#....", "..#...", "...#.."}},
      {{0, 0, 4, 2}, {"#.....", ".##...", "...##.", "......"}},
      {{5, 0, 4, 3}, {".....#", ".....#", "....#.", "....#."}},
      {{2, 2, 2, 2}, {"......", "......", "..#...", "......"}},
  };
  for (const auto& c : cases) {
    Canvas canvas(6, 4);
    canvas.Line(c.s.x0, c.s.y0, c.s.x1, c.s.y1, kInk);
    EXPECT_EQ(Picture(canvas), c.picture) << "(" << c.s.x0 << "," << c.s.y0 << ")-(" << c.s.x1 << "," << c.s.y1 << ")";
  }
}

// Clipping must not change which pixels are set: a small canvas shows exactly
// the window of a large one that holds the whole segment.
TEST(Canvas, ClippingShowsExactlyThePixelsOfTheUnclippedSegment) {
  constexpr int kOffset = 300;
  std::mt19937 random(20261212);
  std::uniform_int_distribution<int> coordinate(-kOffset, kOffset);
  std::vector<Segment> segments = {{-50, 5, 90, 17}, {20, -100, 3, 200}, {-7, -7, 50, 41}, {39, 29, 39, 29}};
  for (int i = 0; i < 400; ++i) {
    segments.push_back({coordinate(random), coordinate(random), coordinate(random), coordinate(random)});
  }
  for (const Segment& s : segments) {
    Canvas small(40, 30);
    Canvas large(2 * kOffset + 40, 2 * kOffset + 30);
    small.Line(s.x0, s.y0, s.x1, s.y1, kInk);
    large.Line(s.x0 + kOffset, s.y0 + kOffset, s.x1 + kOffset, s.y1 + kOffset, kInk);
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) {
        ASSERT_EQ(small.At(x, y), large.At(x + kOffset, y + kOffset))
            << "(" << s.x0 << "," << s.y0 << ")-(" << s.x1 << "," << s.y1 << ") at " << x << "," << y;
      }
    }
  }
}

// A view draws exactly what a canvas of its own size would, and nothing
// outside it: one show per monitor on a single canvas relies on this.
TEST(Canvas, AViewIsACanvasOfItsOwn) {
  std::mt19937 random(99);
  std::uniform_int_distribution<int> coordinate(-60, 90);
  const Rect view{13, 7, 13 + 40, 7 + 30};
  for (int i = 0; i < 300; ++i) {
    const Segment s{coordinate(random), coordinate(random), coordinate(random), coordinate(random)};
    Canvas own(40, 30);
    Canvas shared(70, 50);
    own.Line(s.x0, s.y0, s.x1, s.y1, kInk);
    shared.Line(s.x0, s.y0, s.x1, s.y1, kInk, view);
    for (int y = 0; y < 50; ++y) {
      for (int x = 0; x < 70; ++x) {
        const bool inside = x >= view.left && x < view.right && y >= view.top && y < view.bottom;
        const Colour want = inside ? own.At(x - view.left, y - view.top) : 0;
        ASSERT_EQ(shared.At(x, y), want) << "(" << s.x0 << "," << s.y0 << ")-(" << s.x1 << "," << s.y1 << ") at " << x
                                         << "," << y;
      }
    }
  }
  Canvas shared(70, 50);
  shared.Fill(kInk, view);
  EXPECT_EQ(shared.At(13, 7), kInk);
  EXPECT_EQ(shared.At(52, 36), kInk);
  EXPECT_EQ(shared.At(12, 7), 0u);
  EXPECT_EQ(shared.At(53, 36), 0u);
  EXPECT_EQ(shared.At(13, 37), 0u);
}

TEST(Canvas, FarAwaySegmentsAreClippedWithoutSteppingThroughThem) {
  Canvas canvas(8, 6);
  canvas.Line(-2000000000, 2, 2000000000, 2, kInk);
  canvas.Line(-2147483647, -2147483647, 2147483647, 2147483647, kInk);
  canvas.Line(2147483647, -5, 2147483647, 100, kInk);  // wholly outside
  EXPECT_EQ(Picture(canvas),
            (std::vector<std::string>{"#.......", ".#......", "########", "...#....", "....#...", ".....#.."}));
}

// Laid over a window's image, a canvas keeps pixels in the screen's order
// and still speaks colour values; copying between the orders converts.
TEST(Canvas, OverAWindowImageItKeepsTheScreensOrder) {
  std::vector<Colour> image(4 * 3, 0xdeadbeef);
  Canvas window(4, 3, image.data(), PixelOrder::kRedHigh);
  EXPECT_EQ(image[5], 0u) << "starts black";
  window.SetPixel(1, 1, kRed);
  window.Line(0, 2, 3, 2, kBlue);
  EXPECT_EQ(image[1 * 4 + 1], 0x00ff0000u);
  EXPECT_EQ(image[2 * 4 + 3], 0x000000ffu);
  EXPECT_EQ(window.At(1, 1), kRed);
  EXPECT_EQ(window.At(0, 2), kBlue);

  Canvas own(3, 4);
  own.CopyFrom(window);
  EXPECT_EQ(own.At(1, 1), kRed);
  EXPECT_EQ(own.pixels()[1 * 3 + 1], kRed) << "a canvas of its own keeps colour values";
  EXPECT_EQ(own.At(2, 2), kBlue);
  EXPECT_EQ(own.At(0, 3), kBlack) << "beyond the other canvas nothing is copied";
  window.Fill(kGreen);
  EXPECT_EQ(image[0], 0x0000ff00u);
}

TEST(Canvas, PixelsOutsideChangeNothingAndFillCoversAll) {
  Canvas canvas(3, 2);
  for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {-100000, 100000}}) canvas.SetPixel(x, y, kInk);
  EXPECT_EQ(Picture(canvas), (std::vector<std::string>{"...", "..."}));
  canvas.SetPixel(2, 1, kInk);
  EXPECT_EQ(Picture(canvas), (std::vector<std::string>{"...", "..#"}));
  canvas.Fill(kInk);
  EXPECT_EQ(Picture(canvas), (std::vector<std::string>{"###", "###"}));
}

TEST(Canvas, DirtyAreaCoversEveryChangeSinceItWasTaken) {
  Canvas canvas(100, 80);
  canvas.TakeDirty();
  EXPECT_TRUE(canvas.TakeDirty().empty());
  canvas.Line(10, 20, 30, 25, kInk);
  canvas.SetPixel(50, 5, kInk);
  canvas.Line(-500, 70, -400, 75, kInk);  // outside: adds nothing visible
  const Rect d = canvas.TakeDirty();
  EXPECT_LE(d.left, 10);
  EXPECT_LE(d.top, 5);
  EXPECT_GE(d.right, 51);
  EXPECT_GE(d.bottom, 26);
  EXPECT_GE(d.left, 0);
  EXPECT_LE(d.right, 100);
  EXPECT_TRUE(canvas.TakeDirty().empty());
  canvas.Fill(0);
  const Rect all = canvas.TakeDirty();
  EXPECT_EQ(all.left, 0);
  EXPECT_EQ(all.top, 0);
  EXPECT_EQ(all.right, 100);
  EXPECT_EQ(all.bottom, 80);
}

// A canvas of its own holds segments and pixels back and draws them in
// batches; one over someone else's memory draws each at once. Fed the same
// calls, with looks at the picture at random moments and runs long enough to
// fill several batches, the two must never differ, in pixels or in the area
// reported changed.
TEST(Canvas, HeldCallsAreDrawnBeforeAnyoneLooks) {
  constexpr int kWidth = 48, kHeight = 36;
  std::mt19937 random(5519576);
  std::uniform_int_distribution<int> coordinate(-30, 70);
  std::uniform_int_distribution<int> what(0, 99);
  std::uniform_int_distribution<Colour> colour(0, 3);
  Canvas held(kWidth, kHeight);
  std::vector<Colour> memory(kWidth * kHeight);
  Canvas direct(kWidth, kHeight, memory.data(), PixelOrder::kShow);
  const Rect view{5, 4, 30, 20};
  direct.TakeDirty();  // its black start counts as a change
  const auto same = [&](int call) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x)
        ASSERT_EQ(held.At(x, y), direct.At(x, y)) << "call " << call << " at " << x << "," << y;
    }
  };
  // Runs of up to two batches' worth of drawing, each followed by one look.
  std::uniform_int_distribution<int> run_length(0, 9000);
  for (int call = 0, round = 0; round < 40; ++round) {
    for (int n = run_length(random); n > 0; --n, ++call) {
      const int w = what(random);
      const Colour c = colour(random);
      const int x0 = coordinate(random), y0 = coordinate(random), x1 = coordinate(random), y1 = coordinate(random);
      if (w < 60) {
        held.Line(x0, y0, x1, y1, c);
        direct.Line(x0, y0, x1, y1, c);
      } else if (w < 97) {
        held.SetPixel(x0, y0, c);
        direct.SetPixel(x0, y0, c);
      } else if (w < 99) {
        held.Line(x0, y0, x1, y1, c, view);
        direct.Line(x0, y0, x1, y1, c, view);
      } else if (n % 2 == 0) {
        held.Fill(c);
        direct.Fill(c);
      } else {
        held.Fill(c, view);
        direct.Fill(c, view);
      }
    }
    switch (round % 4) {
      case 0: {
        const Rect a = held.TakeDirty(), b = direct.TakeDirty();
        ASSERT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
            << "call " << call;
        break;
      }
      case 1: {
        Canvas copy(kWidth, kHeight);
        copy.CopyFrom(held);
        ASSERT_EQ(0, std::memcmp(copy.pixels(), memory.data(), memory.size() * sizeof(Colour))) << "call " << call;
        break;
      }
      case 2:
        ASSERT_EQ(0, std::memcmp(held.pixels(), memory.data(), memory.size() * sizeof(Colour))) << "call " << call;
        break;
      default: same(call); break;
    }
  }
  same(-1);
}

}  // namespace
}  // namespace curveshow
