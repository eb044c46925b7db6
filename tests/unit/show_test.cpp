#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/canvas.h"
#include "render/headless_surface.h"
#include "show/curve_show.h"
#include "support/fingerprint.h"
#include "support/shows.h"

namespace curveshow {
namespace {

// Keeps the first few calls of every scene, written as draw-call log lines.
class SceneSampler final : public Surface {
 public:
  SceneSampler(int width, int height, std::size_t per_scene = 4)
      : width_(width), height_(height), per_scene_(per_scene) {}

  void Cls() override { Keep("clear"); }
  void Line(int x0, int y0, int x1, int y1, Colour c) override {
    Keep("line " + Join({x0, y0, x1, y1, static_cast<long long>(c)}));
  }
  void SetPixel(int x, int y, Colour c) override { Keep("pixel " + Join({x, y, static_cast<long long>(c)})); }
  float ScaleWidth() const override { return static_cast<float>(width_); }
  float ScaleHeight() const override { return static_cast<float>(height_); }
  bool DoEvents() override { return ++pumps_ != stop_at_pump_; }
  void Sleep(int ms) override { Keep("pause " + std::to_string(ms)); }
  void SceneStarting(int scene) override { scene_ = scene; }

  // calls[scene] holds the first calls made after "scene N"; scene 0 is the opening
  std::map<int, std::vector<std::string>> calls;
  long long pumps_ = 0;
  long long stop_at_pump_ = -1;

 private:
  static std::string Join(std::initializer_list<long long> numbers) {
    std::string s;
    for (long long n : numbers) {
      if (!s.empty()) s += ' ';
      s += std::to_string(n);
    }
    return s;
  }
  void Keep(std::string line) {
    auto& kept = calls[scene_];
    if (kept.size() < per_scene_) kept.push_back(std::move(line));
  }
  int width_, height_;
  std::size_t per_scene_;
  int scene_ = 0;
};

std::vector<std::string> FirstCalls(SceneSampler& s, int scene, std::size_t n) {
  auto calls = s.calls[scene];
  calls.resize(std::min(n, calls.size()));
  return calls;
}

// The show's worked examples on a 640x480 area, each where it must stand.
TEST(Show, WorkedExamplesAt640x480) {
  SceneSampler s(640, 480);
  const ShowOutcome outcome = PlayCurves(s);
  ASSERT_EQ(outcome.result, StepResult::kEnded);

  using V = std::vector<std::string>;
  struct Case {
    int scene;
    V first_calls;
  };
  const Case cases[] = {
      {0, {"clear"}},
      {1, {"line 480 240 480 239 255"}},
      {2, {"line 799 142 832 244 65280"}},
      {3, {"pause 500", "line 261 356 512 240 0"}},
      {4, {"pixel 402 318 16711680", "pixel 405 317 16711680"}},
      {5, {"clear", "pixel 402 318 16776960"}},
      {15, {"pause 800", "clear"}},
      {19, {"line 320 240 320 240 34", "line 320 240 320 240 67"}},
      {20, {"line 320 240 320 240 0"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirstCalls(s, c.scene, c.first_calls.size()), c.first_calls) << "scene " << c.scene;
  }
}

// Runs scenes 1 to last_scene on a surface of the given size with no canvas.
ShowState StateAfterScene(int last_scene, int width = 640, int height = 480) {
  NullSurface surface(width, height);
  CurveShow show(surface, last_scene);
  EXPECT_EQ(RunToEnd(show), StepResult::kCut);
  return show.state();
}

TEST(Show, LoopsLeaveTheFirstValuePastTheirEnd) {
  const float after_scene_1 = StateAfterScene(1).t;
  EXPECT_GT(after_scene_1, 50.0f);
  EXPECT_EQ(after_scene_1 - 0.0001f <= 50.0f, true) << "t should be the first sum past 50";
  const float after_scene_9 = StateAfterScene(9).t;  // counts down from 1000
  EXPECT_GT(after_scene_9, 0.0f);
  EXPECT_LT(after_scene_9, 0.01f);
}

TEST(Show, QuantisedDriftGrowsScene13sEpicycleByAboutThreePointFour) {
  const double start = static_cast<float>(320.0 / 6);
  const double grown = StateAfterScene(13).InnerR - start;
  EXPECT_GT(grown, 3.3);
  EXPECT_LT(grown, 3.5);
}

TEST(Show, CentresRoundHalfToEven) {
  struct Case {
    int width, height;
    int cx, cy;
  };
  const Case cases[] = {
      {640, 480, 320, 240}, {685, 480, 342, 240}, {683, 481, 342, 240},
      {3, 5, 2, 2},         {1, 1, 0, 0},         {65534, 2, 32767, 1},
  };
  for (const auto& c : cases) {
    HeadlessSurface surface(c.width, c.height, nullptr);
    CurveShow show(surface);
    show.Step();
    EXPECT_EQ(show.state().CenterX, c.cx) << c.width << "x" << c.height;
    EXPECT_EQ(show.state().CenterY, c.cy) << c.width << "x" << c.height;
  }
}

TEST(Show, FaultsStopTheShowWhereTheRulesSay) {
  struct Case {
    int width, height;
    FaultKind kind;
    int scene;
    std::int64_t step;
  };
  const Case cases[] = {
      {1, 480, FaultKind::kDivisionByZero, 5, 1},  // cx = 0 in the first gradient colour
      {480, 1, FaultKind::kDivisionByZero, 5, 1},  // cy = 0 likewise
      {65535, 480, FaultKind::kOverflow, 0, 0},    // cx = 32768 does not fit
      {65534, 480, FaultKind::kOverflow, 1, 0},    // scene 1's seed lies past 32767
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    SceneSampler s(c.width, c.height);
    CurveShow show(s);
    ASSERT_EQ(RunToEnd(show), StepResult::kFaulted);
    ASSERT_TRUE(show.fault().has_value());
    EXPECT_EQ(show.fault()->kind, c.kind);
    EXPECT_EQ(show.fault()->scene, c.scene);
    EXPECT_EQ(show.fault()->step, c.step);
    // nothing more runs: not even a pump
    const long long pumps = s.pumps_;
    EXPECT_EQ(show.Step(), StepResult::kFaulted);
    EXPECT_EQ(s.pumps_, pumps);
    EXPECT_EQ(s.calls.count(c.scene + 1), 0u);
  }
}

TEST(Show, AStopInThePumpEndsTheStepBeforeItDraws) {
  SceneSampler s(640, 480, 100);
  s.stop_at_pump_ = 3;
  CurveShow show(s);
  EXPECT_EQ(show.Step(), StepResult::kStepped);
  EXPECT_EQ(show.Step(), StepResult::kStepped);
  EXPECT_EQ(show.Step(), StepResult::kStopped);
  EXPECT_EQ(show.Step(), StepResult::kStopped);
  EXPECT_EQ(s.calls[1].size(), 2u) << "two segments, then nothing";
  EXPECT_EQ(s.pumps_, 3);
}

// Pictures as the headless backend leaves them. The fingerprints were taken
// once from this build and pinned: a change that moves a single pixel, in the
// show or in the rasteriser, must fail here. To regenerate after a deliberate
// change, run the test and copy the fingerprints it prints.
TEST(Show, PicturesMatchPinnedFingerprints) {
  struct Case {
    int width, height, last_scene;
    std::uint64_t fingerprint;
  };
  const Case cases[] = {
      {640, 480, 1, 5902840726038096200ull},
      {320, 240, 2, 7512529614721596939ull},
      {320, 240, 7, 11720061302451253118ull},
      {321, 203, 19, 11469040132731396334ull},
  };
  for (const auto& c : cases) {
    Canvas canvas(c.width, c.height);
    EXPECT_NE(PictureAfterScene(canvas, c.last_scene).result, StepResult::kFaulted);
    EXPECT_EQ(Fingerprint(canvas), c.fingerprint) << c.width << "x" << c.height << " after scene " << c.last_scene;
  }
}

TEST(Show, HeadlessKeepsThePictureOfTheLastSceneAskedFor) {
  {
    Canvas canvas(640, 480);
    PictureAfterScene(canvas, 1);
    EXPECT_EQ(canvas.At(480, 240), kRed);  // scene 1's first segment
    EXPECT_EQ(canvas.At(480, 239), kRed);
    EXPECT_EQ(canvas.At(0, 0), kBlack);
  }
  {  // the whole show ends with a clear, but the picture before it is kept
    // (scene 20's black spiral leaves only a few specks at 640x480)
    Canvas canvas(640, 480);
    EXPECT_EQ(PictureAfterScene(canvas, kSceneCount).result, StepResult::kEnded);
    const Colour* p = canvas.pixels();
    EXPECT_TRUE(std::any_of(p, p + 640 * 480, [](Colour c) { return c != kBlack; }));
  }
}

}  // namespace
}  // namespace curveshow
