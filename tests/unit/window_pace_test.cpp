// The window's pace on machines that cannot always keep it: in virtual time,
// where every step of the show costs the fake clock a fixed time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "show/pace.h"
#include "support/fake_window.h"
#include "window/frm_main.h"

namespace curveshow {
namespace {

using std::chrono::nanoseconds;

constexpr double kFrame = 1.0 / 60;  // the fake display's period

// Stands in front of the first pane: each step the show pumps costs the
// machine `cost` of the fake clock, and once the clock has passed
// `stop_at`, the process is stopped for `stop` (as by SIGSTOP, or a laptop
// put to sleep).
class Machine final : public Surface {
 public:
  Machine(Surface& inner, FakeBackend& backend, nanoseconds cost) : inner_(inner), backend_(backend), cost_(cost) {}
  void Cls() override { inner_.Cls(); }
  void Line(int x0, int y0, int x1, int y1, Colour c) override { inner_.Line(x0, y0, x1, y1, c); }
  void SetPixel(int x, int y, Colour c) override { inner_.SetPixel(x, y, c); }
  float ScaleWidth() const override { return inner_.ScaleWidth(); }
  float ScaleHeight() const override { return inner_.ScaleHeight(); }
  bool DoEvents() override {
    backend_.now += cost_;
    if (stop > nanoseconds{0} && backend_.Elapsed() >= stop_at) {
      backend_.now += stop;
      stop = {};
    }
    return inner_.DoEvents();
  }
  void Sleep(int ms) override { inner_.Sleep(ms); }

  double stop_at = 0;
  nanoseconds stop{};

 private:
  Surface& inner_;
  FakeBackend& backend_;
  nanoseconds cost_;
};

struct Played {
  PaceStats stats;
  double ended_at;                   // seconds
  std::vector<double> frame_gaps;    // between presents, after `gaps_after`
  std::vector<std::uint32_t> image;  // the screen at the end
};

struct Schedule {
  double speed;
  nanoseconds cost;  // of a step
  ShowMode mode = ShowMode::kOnce;
  int last_scene = kSceneCount;
  double click_at = 2;
  double hidden_from = 0, hidden_until = 0;
  double stop_at = 0, stop_for = 0;
  double gaps_after = 0;
};

Played Play(const Schedule& setup) {
  FakeBackend backend;
  FrmMain form(backend, WindowSettings{}, setup.speed, setup.mode);
  EXPECT_TRUE(Created(form));
  if (setup.hidden_until > 0) {
    backend.At(setup.hidden_from, {WindowEvent::Kind::kHidden});
    backend.At(setup.hidden_until, {WindowEvent::Kind::kShown});
  }
  backend.At(setup.click_at, {WindowEvent::Kind::kClick});
  std::optional<Machine> machine;
  const ShowOutcome outcome = form.Play(
      [&](Surface& pane) -> Surface& {
        machine.emplace(pane, backend, setup.cost);
        machine->stop_at = setup.stop_at;
        machine->stop = std::chrono::duration_cast<nanoseconds>(std::chrono::duration<double>(setup.stop_for));
        return *machine;
      },
      setup.last_scene);
  EXPECT_EQ(outcome.result, StepResult::kStopped);
  Played run{form.Stats(), backend.Elapsed(), {}, backend.image};
  for (std::size_t i = 1; i < backend.present_times.size(); ++i) {
    if (backend.present_times[i - 1] > setup.gaps_after) {
      run.frame_gaps.push_back(backend.present_times[i] - backend.present_times[i - 1]);
    }
  }
  return run;
}

double Longest(const std::vector<double>& gaps) {
  return gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
}

// Asked for more steps a second than the machine can run, the show runs as
// many as it can: each frame works for a frame's time, the rest is given
// up, and a click ends the show at the next frame.
TEST(WindowPace, AMachineSlowerThanTheAskedSpeedKeepsTheFrameTimeAndGivesUpTheRest) {
  struct Case {
    double speed;
    nanoseconds cost;
  };
  for (const Case c : {Case{100, nanoseconds(1000)}, Case{1000, nanoseconds(100)}, Case{2, nanoseconds(20000)}}) {
    const Played run =
        Play({.speed = c.speed, .cost = c.cost, .mode = ShowMode::kForever, .last_scene = 2, .click_at = 2});
    const double asked = c.speed * kStepsPerSecond;
    const double can = 1e9 / static_cast<double>(c.cost.count());
    SCOPED_TRACE(::testing::Message() << "speed " << c.speed << ", " << c.cost.count() << " ns a step");
    EXPECT_NEAR(run.stats.frame_ms_p50, 1000 * kFrame, 0.1 * 1000 * kFrame);
    EXPECT_LE(run.stats.frame_ms_max, 1.5 * 1000 * kFrame);
    EXPECT_LE(run.ended_at, 2 + 2 * kFrame) << "the click ends the show at the next frame";
    // The machine ran flat out and gave up what it could not run.
    EXPECT_NEAR(static_cast<double>(run.stats.steps), can * run.ended_at, 0.05 * can * run.ended_at);
    EXPECT_NEAR(static_cast<double>(run.stats.given_up), (asked - can) * run.ended_at, 0.05 * asked * run.ended_at);
  }
}

// A process stopped for ten seconds owes, once it runs again, what it can
// catch up in a second: no burst of work, and the rest given up. A window
// hidden as long is not behind: it comes back to where its time has come
// to, over frames of a frame's time.
TEST(WindowPace, ALongStopIsGivenUpAndAHiddenWindowCatchesUpOverSeveralFrames) {
  const nanoseconds cost(5000);  // 200,000 steps a second: four times the asked pace
  const double asked = kStepsPerSecond, can = 200000;

  const Played stopped =
      Play({.speed = 1, .cost = cost, .click_at = 14, .stop_at = 1, .stop_for = 10, .gaps_after = 11.1});
  EXPECT_LE(Longest(stopped.frame_gaps), 1.5 * kFrame);
  EXPECT_NEAR(static_cast<double>(stopped.stats.given_up), 10 * asked - (can - asked), 0.1 * asked);
  EXPECT_NEAR(static_cast<double>(stopped.stats.steps + stopped.stats.given_up), 14 * asked, asked * kFrame + 1)
      << "back at the pace's schedule";

  const Played hidden =
      Play({.speed = 1, .cost = cost, .click_at = 6, .hidden_from = 1, .hidden_until = 4, .gaps_after = 4});
  EXPECT_EQ(hidden.stats.given_up, 0);
  EXPECT_NEAR(static_cast<double>(hidden.stats.steps), 6 * asked, asked * kFrame + 1);
  EXPECT_LE(Longest(hidden.frame_gaps), 1.5 * kFrame);
  EXPECT_GT(hidden.frame_gaps.size(), 50u) << "caught up over many frames";
}

// A show that plays forever, hidden for many of its rounds: the rounds that
// lie wholly in the past leave nothing on the screen and are skipped; the
// picture is the one a show never hidden has at that moment.
TEST(WindowPace, AShowPlayingForeverSkipsWholeRoundsItWasHiddenFor) {
  // Scene 1 alone: a round of ten seconds.
  const Schedule seen{
      .speed = 1, .cost = nanoseconds(5000), .mode = ShowMode::kForever, .last_scene = 1, .click_at = 73};
  Schedule hidden = seen;
  hidden.hidden_from = 11;
  hidden.hidden_until = 66;
  hidden.gaps_after = 66;
  const Played a = Play(hidden), b = Play(seen);
  EXPECT_EQ(a.stats.given_up, 0);
  EXPECT_EQ(b.stats.given_up, 0);
  EXPECT_LT(a.stats.steps, b.stats.steps - 3 * 500000) << "whole rounds were skipped";
  EXPECT_LE(Longest(a.frame_gaps), 1.5 * kFrame);
  EXPECT_TRUE(a.image == b.image) << "the picture differs from the never hidden show's";
}

}  // namespace
}  // namespace curveshow
