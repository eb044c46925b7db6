// Recordings and contact sheets in process: the frame clock, the frames a
// recorder takes, the scene lengths it plans with, and the sheet's layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/cli/video_format.h"
#include "app/outputs/contact_sheet.h"
#include "app/outputs/recorder.h"
#include "render/canvas.h"
#include "render/headless_surface.h"
#include "show/curve_show.h"
#include "show/pace.h"
#include "support/fingerprint.h"

namespace curveshow {
namespace {

TEST(FrameClock, FramesBeforeTheMomentTheClockHasReached) {
  // At 50,000 steps a second and 10 frames a second, frame k belongs to step
  // 5000 k; a step's drawing is made at the end of its slot.
  struct Case {
    double speed;
    int rate;
    std::int64_t steps;
    int pause_ms;
    std::int64_t frames_before;
  };
  const Case cases[] = {
      {1, 10, 0, 0, 0},                                        // the start: frame 0 may still change
      {1, 10, 1, 0, 1},      {1, 10, 5000, 0, 1},              // step 5000 lands on frame 1's moment: frame 1 shows it
      {1, 10, 5001, 0, 2},   {1, 30, 1666, 0, 1},              // 1/30 s lies between steps 1666 and 1667
      {1, 30, 1667, 0, 2},   {1, 10, 0, 800, 8},               // the pause before scene 15: eight frames at 10 a second
      {1, 10, 5000, 500, 6},                                   // 0.1 s of steps and the 0.5 s pause
      {4, 10, 20000, 0, 1},                                    // four times the pace
      {4, 10, 20001, 0, 2},  {0.01, 1, 500, 0, 1},             // 500 steps a second
      {0.01, 1, 501, 0, 2},  {1000, 120, 5519000, 1300, 170},  // the whole show at the fastest pace: 0.110 s + 1.3 s
  };
  for (const auto& c : cases) {
    FrameClock clock(c.speed, c.rate);
    clock.Advance(c.steps);
    if (c.pause_ms) clock.Pause(c.pause_ms);
    EXPECT_EQ(clock.frames_before(), c.frames_before)
        << "speed " << c.speed << ", " << c.rate << " a second, " << c.steps << " steps, pause " << c.pause_ms;
    EXPECT_EQ(clock.frames_to_end(), c.frames_before + 1);
  }
}

// The recorder moves the clock one step at a time; the count must not lag
// behind the one worked out from scratch at any step.
TEST(FrameClock, StepByStepAgreesWithTheWholeCount) {
  struct Case {
    double speed;
    int rate;
  };
  for (const Case c : {Case{1, 30}, Case{1, 7}, Case{2.5, 24}, Case{0.37, 60}}) {
    FrameClock stepped(c.speed, c.rate);
    for (std::int64_t step = 1; step <= 30000; ++step) {
      if (step == 12345) stepped.Pause(333);
      stepped.Advance(1);
      FrameClock whole(c.speed, c.rate);
      whole.Advance(step);
      if (step >= 12345) whole.Pause(333);
      ASSERT_EQ(stepped.frames_before(), whole.frames_before()) << "speed " << c.speed << ", step " << step;
    }
  }
}

// Counts what the show really does in each scene.
class SceneCounter final : public Surface {
 public:
  void Cls() override {}
  void Line(int, int, int, int, Colour) override {}
  void SetPixel(int, int, Colour) override {}
  float ScaleWidth() const override { return 640; }
  float ScaleHeight() const override { return 480; }
  bool DoEvents() override {
    ++lengths[scene_].steps;
    return true;
  }
  void Sleep(int ms) override { lengths[scene_].pause_ms += ms; }
  void SceneStarting(int scene) override { scene_ = scene; }

  SceneLength lengths[kSceneCount + 1];

 private:
  int scene_ = 0;
};

TEST(SceneLength, MatchesWhatTheShowRuns) {
  SceneCounter counter;
  ASSERT_EQ(PlayCurves(counter).result, StepResult::kEnded);
  for (int scene = 1; scene <= kSceneCount; ++scene) {
    const SceneLength planned = LengthOf(ShowScenes()[scene - 1]);
    EXPECT_EQ(planned.steps, counter.lengths[scene].steps) << "scene " << scene;
    EXPECT_EQ(planned.pause_ms, counter.lengths[scene].pause_ms) << "scene " << scene;
  }
  EXPECT_EQ(LengthOf(3, 3).pause_ms, 500);
  EXPECT_EQ(LengthOf(1, kSceneCount).pause_ms, 1300);
}

// Keeps a fingerprint of every frame; fails at frame fail_at if asked to.
class FrameList final : public FrameSink {
 public:
  bool Frame(Canvas& canvas) override {
    if (static_cast<std::int64_t>(frames.size()) == fail_at) return false;
    frames.push_back(Fingerprint(canvas));
    return true;
  }
  std::vector<std::uint64_t> frames;
  std::int64_t fail_at = -1;
};

// Records scenes first to last of a width x height show into sink.
ShowOutcome Record(FrameSink& sink, int width, int height, int first, int last, double speed, int rate) {
  Canvas canvas(width, height);
  HeadlessSurface headless(width, height, &canvas);
  headless.HoldPictureAfterScene(last);
  Recorder recorder(headless, canvas, sink, FrameClock(speed, rate), first, last);
  return PlayCurves(recorder, last);
}

// Fingerprints of the picture after each multiple of `every` loop steps, and
// after the last step, of a show cut after `last`.
std::vector<std::uint64_t> PicturesEvery(std::int64_t every, int width, int height, int last) {
  Canvas canvas(width, height);
  HeadlessSurface headless(width, height, &canvas);
  CurveShow show(headless, last);
  std::vector<std::uint64_t> pictures;
  std::int64_t steps = 0;
  StepResult result;
  do {
    if (steps % every == 0) pictures.push_back(Fingerprint(canvas));
    result = show.Step();
    if (result == StepResult::kStepped) ++steps;
  } while (result == StepResult::kStepped || result == StepResult::kPaused);
  if (steps % every != 0) pictures.push_back(Fingerprint(canvas));
  return pictures;
}

TEST(Recorder, FrameKShowsEveryStepUpToItsMoment) {
  // Scene 1 alone (no pause): at 10 frames a second frame k shows step 5000 k,
  // and the last frame the whole scene.
  FrameList sink;
  ASSERT_EQ(Record(sink, 48, 36, 1, 1, 1, 10).result, StepResult::kCut);
  const std::vector<std::uint64_t> expected = PicturesEvery(5000, 48, 36, 1);
  ASSERT_EQ(sink.frames.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(sink.frames[k], expected[k]) << "frame " << k;
}

TEST(Recorder, APauseLastsItsTimeAndShowsThePictureBeforeIt) {
  // Scene 15 waits 800 ms on scene 14's picture, then clears and draws.
  FrameList sink;
  Record(sink, 64, 48, 15, 15, 1, 10);
  Canvas before(64, 48);
  HeadlessSurface headless(64, 48, &before);
  headless.HoldPictureAfterScene(14);
  PlayCurves(headless, 14);
  Canvas black(64, 48);
  ASSERT_GT(sink.frames.size(), 9u);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(sink.frames[k], Fingerprint(before)) << "frame " << k;
  EXPECT_EQ(sink.frames[8], Fingerprint(black)) << "the clear comes at 0.8 s, before any step";
  const SceneLength scene15 = LengthOf(15, 15);
  FrameClock clock(1, 10);
  clock.Pause(scene15.pause_ms);
  clock.Advance(scene15.steps);
  EXPECT_EQ(static_cast<std::int64_t>(sink.frames.size()), clock.frames_to_end());
}

TEST(Recorder, AFailedSinkStopsTheShow) {
  FrameList sink;
  sink.fail_at = 3;
  Canvas canvas(32, 24);
  HeadlessSurface headless(32, 24, &canvas);
  Recorder recorder(headless, canvas, sink, FrameClock(1, 30), 1, 20);
  EXPECT_EQ(PlayCurves(recorder).result, StepResult::kStopped);
  EXPECT_TRUE(recorder.failed());
  EXPECT_EQ(recorder.frames(), 3);
}

TEST(VideoFormat, ComesFromTheExtension) {
  struct Case {
    const char* path;
    std::optional<VideoFormat> format;
  };
  const Case cases[] = {
      {"show.mp4", VideoFormat::kMp4}, {"SHOW.MP4", VideoFormat::kMp4}, {"a/b.c/show.webm", VideoFormat::kWebm},
      {"x.GiF", VideoFormat::kGif},    {"show.avi", std::nullopt},      {"show", std::nullopt},
      {"show.mp4.bak", std::nullopt},  {"dir.gif/show", std::nullopt},  {"show.", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(VideoFormatOf(c.path), c.format) << c.path;
}

TEST(ContactSheet, LayoutPlacesCellsInFiveColumnsUnderTheirLabels) {
  struct Case {
    int cell_width, cell_height, first, last;
    int width, height, scale;
  };
  const Case cases[] = {
      // 20 scenes: 5 x 4 cells, each under a 7-font-pixel label strip, gutters of one font pixel
      {640, 480, 1, 20, 5 * 640 + 6 * 8, 4 * (480 + 7 * 8) + 5 * 8, 8},
      {64, 48, 1, 20, 5 * 64 + 6, 4 * (48 + 7) + 5, 1},
      {240, 180, 1, 20, 5 * 240 + 6 * 3, 4 * (180 + 21) + 5 * 3, 3},
      {100, 100, 5, 7, 3 * 100 + 4, 100 + 7 + 2, 1},  // a short range: one row of three
      {1, 1, 20, 20, 3, 10, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cell_width) + "x" + std::to_string(c.cell_height) + ", scenes " +
                 std::to_string(c.first) + " to " + std::to_string(c.last));
    const SheetLayout layout(c.cell_width, c.cell_height, c.first, c.last);
    EXPECT_EQ(layout.width(), c.width);
    EXPECT_EQ(layout.height(), c.height);
    EXPECT_EQ(layout.scale(), c.scale);
    for (int scene = c.first; scene <= c.last; ++scene) {
      const Rect picture = layout.Picture(scene);
      const Rect label = layout.Label(scene);
      EXPECT_EQ(picture.width(), c.cell_width);
      EXPECT_EQ(picture.height(), c.cell_height);
      EXPECT_EQ(label.bottom, picture.top) << "scene " << scene;
      EXPECT_GE(label.top, layout.scale());
      EXPECT_LE(picture.right, layout.width() - layout.scale());
      EXPECT_LE(picture.bottom, layout.height() - layout.scale());
      if (scene > c.first) {  // reading order, and never overlapping the cell before
        const Rect before = layout.Picture(scene - 1);
        const bool next_in_row = picture.top == before.top && picture.left >= before.right + layout.scale();
        const bool next_row = label.top >= before.bottom + layout.scale() && picture.left == layout.scale();
        EXPECT_TRUE(next_in_row || next_row) << "scene " << scene;
      }
    }
  }
}

TEST(ContactSheet, LabelsStayInTheirStripsAndPicturesAreCopiedWhole) {
  Canvas canvas(64, 48);
  HeadlessSurface headless(64, 48, &canvas);
  ContactSheet sheet(headless, canvas, 1, 20);
  headless.HoldPictureAfterScene(20);
  PlayCurves(sheet);
  const SheetLayout layout(64, 48, 1, 20);
  const Canvas& s = sheet.sheet();
  for (int scene = 1; scene <= 20; ++scene) {
    const Rect label = layout.Label(scene);
    int ink = 0;
    for (int y = label.top; y < label.bottom; ++y) {
      for (int x = label.left; x < label.right; ++x) {
        const Colour c = s.At(x, y);
        EXPECT_TRUE(c == SheetLayout::kFrameColour || c == SheetLayout::kLabelColour);
        ink += c == SheetLayout::kLabelColour;
      }
    }
    EXPECT_GT(ink, 0) << "scene " << scene << " has a number";
  }
  // The cell of scene 20 is the picture before the closing clear, pixel for pixel.
  const Rect cell = layout.Picture(20);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) ASSERT_EQ(s.At(cell.left + x, cell.top + y), canvas.At(x, y)) << x << "," << y;
  }
}

}  // namespace
}  // namespace curveshow
