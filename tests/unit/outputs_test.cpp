// What a run says about itself: its exit status, its progress bar, and the
// letters of the frame-rate overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/cli/exit_status.h"
#include "app/outputs/progress_bar.h"
#include "platform/entry.h"
#include "render/headless_surface.h"
#include "render/label_font.h"
#include "show/pace.h"

namespace curveshow {
namespace {

TEST(ExitStatus, OneStatusForEachWayARunEnds) {
  struct Case {
    RunEnd end;
    int status;
  };
  const Case cases[] = {
      {{StepResult::kEnded, false, false}, kExitOk},
      {{StepResult::kCut, false, false}, kExitOk},          // --until-scene reached
      {{StepResult::kStopped, false, false}, kExitOk},      // a click or key in the window
      {{StepResult::kFaulted, false, false}, kExitFault},   // outputs still written
      {{StepResult::kEnded, false, true}, kExitFailure},    // an output could not be written
      {{StepResult::kFaulted, false, true}, kExitFailure},  // the failure is what the user must fix
      {{StepResult::kStopped, false, true}, kExitFailure},  // ffmpeg gave up and stopped the show
      {{StepResult::kStopped, true, false}, kExitInterrupted},
      {{StepResult::kStopped, true, true}, kExitInterrupted},  // ffmpeg cut off by the interrupt
      {{StepResult::kFaulted, true, false}, kExitInterrupted},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExitStatusFor(c.end), c.status) << "show " << static_cast<int>(c.end.show) << " interrupted "
                                              << c.end.interrupted << " output failed " << c.end.output_failed;
  }
}

using Clock = ProgressBar::Clock;
Clock::time_point At(Clock::time_point start, double seconds) {
  return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// The bar writes to a scratch stream; what matters is the line it drew.
class ProgressBarTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(out_, nullptr); }
  void TearDown() override { std::fclose(out_); }
  std::FILE* out_ = std::tmpfile();
  Clock::time_point start_ = Clock::now();
};

TEST_F(ProgressBarTest, SaysNothingInTheFirstSecond) {
  ProgressBar bar(out_, 100, "frame", 1, 20, start_);
  bar.Update(1, 50, At(start_, 0.9));
  EXPECT_EQ(bar.line(), "");
  EXPECT_EQ(std::ftell(out_), 0);
  bar.Update(1, 60, At(start_, 1.1));
  EXPECT_NE(bar.line(), "");
}

TEST_F(ProgressBarTest, CountsScenesOfTheRangeAskedFor) {
  struct Case {
    int first, last, scene;
    const char* opening;
  };
  const Case cases[] = {
      {1, 20, 7, "scene  7/20 ["},
      {1, 3, 3, "scene 3 of 1-3 ["},
      {5, 7, 6, "scene 6 of 5-7 ["},
  };
  for (const Case& c : cases) {
    ProgressBar bar(out_, 100, "frame", c.first, c.last, start_);
    bar.Update(c.scene, 100, At(start_, 2));
    EXPECT_EQ(bar.line().rfind(c.opening, 0), 0u) << bar.line();
    EXPECT_NE(bar.line().find("] 100%  frame 100/100"), std::string::npos) << bar.line();
    EXPECT_NE(bar.line().find("0:00 left"), std::string::npos) << bar.line();
  }
}

// Work comes in bursts (ffmpeg takes frames in gulps; a scene's first steps
// are cheaper than its last): the time left shown runs down with the clock
// and must not leap with each redraw, yet it must come to the truth.
TEST_F(ProgressBarTest, TimeLeftIsSmoothed) {
  constexpr std::int64_t kTotal = 100000;
  ProgressBar bar(out_, kTotal, "step", 1, 20, start_);
  double t = 1.0;
  std::int64_t done = 4000;
  double previous = -1;
  double biggest_leap = 0;
  for (int redraw = 0; redraw < 800 && done < kTotal; ++redraw) {
    t += 0.25;
    done = std::min<std::int64_t>(done + (redraw % 2 ? 500 : 0), kTotal);  // 1000 a second
    bar.Update(1, done, At(start_, t));
    if (previous >= 0 && done < kTotal) {
      biggest_leap = std::max(biggest_leap, std::abs(bar.seconds_left() - (previous - 0.25)));
    }
    previous = bar.seconds_left();
    if (redraw == 100) {
      const double truth = static_cast<double>(kTotal - done) / 1000;
      EXPECT_NEAR(bar.seconds_left(), truth, truth * 0.2);
    }
  }
  EXPECT_EQ(done, kTotal);
  EXPECT_EQ(bar.seconds_left(), 0);
  // Each new estimate alone would move it by over 5 s at a time here.
  EXPECT_LT(biggest_leap, 4.0);
}

TEST(StepCounter, CountsEveryStepOfTheShow) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  for (const int last : {1, 3, 20}) {
    ProgressBar bar(out, LengthOf(1, last).steps, "step", 1, last);
    HeadlessSurface headless(64, 48, nullptr);
    StepCounter counter(headless, bar);
    PlayCurves(counter, last);
    EXPECT_EQ(counter.steps(), LengthOf(1, last).steps) << "scenes 1 to " << last;
  }
  std::fclose(out);
}

// Capitals in either case; "FPS" and "STEPS" as they read.
TEST(LabelFont, WritesTheOverlaysWordsInCapitals) {
  const auto draw = [](const char* text) {
    constexpr Colour kInk = 0x00ffffff;
    Canvas canvas(DigitsWidth(text, 1), 5);
    canvas.Fill(kBlack);
    DrawDigits(canvas, 0, 0, text, 1, kInk, {0, 0, canvas.width(), canvas.height()});
    std::string rows;
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < canvas.width(); ++x) rows += canvas.At(x, y) == kInk ? '#' : '.';
      rows += '\n';
    }
    return rows;
  };
  EXPECT_EQ(draw("FPST"),
            "###.##...##.###\n"
            "#...#.#.#....#.\n"
            "##..##...#...#.\n"
            "#...#.....#..#.\n"
            "#...#...##...#.\n");
  EXPECT_EQ(draw("fpst"), draw("FPST"));
  EXPECT_EQ(draw("steps/s"), draw("STEPS/S"));
}

}  // namespace
}  // namespace curveshow
