// The show's manners on battery and under covering windows, in virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/win32/power_status.h"
#include "show/pace.h"
#include "support/fake_window.h"
#include "window/frm_main.h"

namespace curveshow {
namespace {

using Kind = WindowEvent::Kind;

WindowSettings OnBatteryDoes(OnBattery manner) {
  WindowSettings settings;
  settings.on_battery = manner;
  return settings;
}

std::int64_t Count(const std::vector<double>& times, double from, double to) {
  return std::count_if(times.begin(), times.end(), [&](double t) { return t > from && t < to; });
}

// Whether any pixel of the area of the screen is not black.
bool Drawn(const FakeBackend& backend, const Rect& area) {
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (backend.At(x, y) != kBlack) return true;
  return false;
}

// On battery from 1 s to 5 s, ended at 7 s.
struct BatterySpell {
  FakeBackend backend;
  PaceStats stats;
  std::vector<std::uint32_t> paused_picture;

  explicit BatterySpell(OnBattery manner, Kind battery = Kind::kOnBattery, bool power_news = false) {
    backend.power_news = power_news;
    FrmMain form(backend, OnBatteryDoes(manner), 1);
    EXPECT_TRUE(Created(form));
    backend.At(1.0, {battery});
    backend.At(5.0, {Kind::kOnMains});
    backend.At(7.0, {Kind::kClose});
    // what the screen shows halfway through the spell
    backend.At(3.0, {Kind::kExposed});
    form.Play();
    stats = form.Stats();
  }
};

TEST(Power, PausedTheShowKeepsItsPictureAndItsPlaceAndHardlyWakes) {
  const BatterySpell spell(OnBattery::kPause);
  const FakeBackend& b = spell.backend;
  // Nothing new drawn while on battery (but what an expose asks for).
  EXPECT_LE(Count(b.present_times, 1.05, 5.0), 1);
  EXPECT_FALSE(b.black_after_last_present);
  // It wakes once a second at the most to look, with nothing to tell it.
  EXPECT_LE(Count(b.poll_times, 1.05, 5.0), 5);
  // It resumes where it stopped: the steps are those of 3 s of play, not 7.
  EXPECT_NEAR(static_cast<double>(spell.stats.steps), 3.0 * kStepsPerSecond, kStepsPerSecond / 30);
  EXPECT_EQ(spell.stats.given_up, 0);
  // And it plays again at once on mains.
  EXPECT_GE(Count(b.present_times, 5.0, 5.2), 10);
  EXPECT_EQ(spell.stats.pauses, 1);
  EXPECT_NEAR(spell.stats.paused_s[static_cast<int>(PauseReason::kBattery)], 4.0, 0.05);
}

TEST(Power, ABackendThatTellsThePowersNewsLetsAPauseSleepThrough) {
  const BatterySpell spell(OnBattery::kPause, Kind::kOnBattery, true);
  // Woken by the expose and by mains, not by the clock.
  EXPECT_LE(Count(spell.backend.poll_times, 1.05, 5.0), 1);
  EXPECT_GE(Count(spell.backend.present_times, 5.0, 5.2), 10);
}

// A signal ends a pause that sleeps until the power's news: the stats count
// the pause up to the stop.
TEST(Power, AStopEndsAPauseAndTheStatsCountItToTheStop) {
  FakeBackend backend;
  backend.power_news = true;
  StopRequest stop;
  FrmMain form(backend, OnBatteryDoes(OnBattery::kPause), 1, ShowMode::kOnce, stop);
  ASSERT_TRUE(Created(form));
  backend.At(1.0, {Kind::kOnBattery});
  form.Load();
  // played until the battery, then asleep until news
  FrameSource::Next next = form.Frame();
  while (next.at - backend.now < std::chrono::seconds(10)) {
    backend.WaitUntil(next.at, next.on_events);
    next = form.Frame();
  }
  ASSERT_NEAR(backend.Elapsed(), 1.0, 0.05);
  backend.now = backend.start + std::chrono::seconds(4);
  stop.Request();
  EXPECT_TRUE(form.Frame().ended);
  EXPECT_NEAR(form.Stats().paused_s[static_cast<int>(PauseReason::kBattery)], 3.0, 0.05);
}

TEST(Power, PowerSaverPausesAsBatteryDoesAndSaysSo) {
  const BatterySpell spell(OnBattery::kPause, Kind::kPowerSaver);
  EXPECT_LE(Count(spell.backend.present_times, 1.05, 5.0), 1);
  EXPECT_NEAR(spell.stats.paused_s[static_cast<int>(PauseReason::kPowerSaver)], 4.0, 0.05);
  EXPECT_EQ(spell.stats.paused_s[static_cast<int>(PauseReason::kBattery)], 0);
}

TEST(Power, SlowDrawsTenFramesASecondAtTheSamePace) {
  const BatterySpell slow(OnBattery::kSlow);
  const BatterySpell play(OnBattery::kPlay);
  EXPECT_NEAR(Count(slow.backend.present_times, 1.05, 4.95), 39, 2);
  EXPECT_NEAR(Count(play.backend.present_times, 1.05, 4.95), 234, 3);
  // The pace stays the same: 7 s of steps either way.
  for (const BatterySpell* spell : {&slow, &play}) {
    EXPECT_NEAR(static_cast<double>(spell->stats.steps), 7.0 * kStepsPerSecond, kStepsPerSecond / 10);
    EXPECT_EQ(spell->stats.pauses, 0);
  }
  // Back on mains, the display's rate again.
  EXPECT_NEAR(Count(slow.backend.present_times, 5.05, 6.95), 114, 3);
}

// Two monitors side by side, a show on each; what the first one's show drew
// is counted.
struct TwoMonitors {
  FakeBackend backend;
  std::int64_t first_drew = 0;
  PaceStats stats;

  explicit TwoMonitors(const std::vector<std::pair<double, WindowEvent>>& events) {
    backend.width = 128;
    backend.monitors = {Rect::At(0, 0, 64, 48), Rect::At(64, 0, 64, 48)};
    WindowSettings settings;
    settings.monitors = Monitors::kEach;
    FrmMain form(backend, settings, 1);
    EXPECT_TRUE(Created(form));
    for (const auto& [at, event] : events) backend.At(at, event);
    std::unique_ptr<Counter> counter;
    form.Play([&counter](Surface& first) -> Surface& {
      counter = std::make_unique<Counter>(first);
      return *counter;
    });
    for (const auto& [scene, drawn] : counter->drawn) first_drew += drawn;
    stats = form.Stats();
  }

  std::int64_t PresentedOn(int monitor, double from, double to) const {
    return std::count_if(backend.presented.begin(), backend.presented.end(), [&](const FakeBackend::Presented& p) {
      return p.time > from && p.time < to && !p.area.Intersect(backend.monitors[monitor]).empty();
    });
  }
};

TEST(Power, ACoveredMonitorStandsStillWhileTheOtherPlaysOnAndGoesOnWhereItStopped) {
  const TwoMonitors covered(
      {{1.0, {Kind::kMonitorCovered, 0, 0, 0}}, {3.0, {Kind::kMonitorShown, 0, 0, 0}}, {4.0, {Kind::kClose}}});
  EXPECT_EQ(covered.PresentedOn(0, 1.05, 3.0), 0);
  EXPECT_GE(covered.PresentedOn(1, 1.05, 3.0), 100);
  EXPECT_GE(covered.PresentedOn(0, 3.0, 3.2), 10);
  EXPECT_EQ(covered.stats.pauses, 1);
  EXPECT_NEAR(covered.stats.paused_s[static_cast<int>(PauseReason::kCovered)], 2.0, 0.05);
  // Two seconds of play on the first monitor, as a show that played two
  // seconds draws: none of the covered time is run or given up.
  const TwoMonitors two_seconds({{2.0, {Kind::kClose}}});
  EXPECT_NEAR(static_cast<double>(covered.first_drew), static_cast<double>(two_seconds.first_drew),
              static_cast<double>(two_seconds.first_drew) / 50);
  EXPECT_TRUE(Drawn(covered.backend, covered.backend.monitors[0]));
}

TEST(Power, EveryMonitorCoveredStandsTheWholeShowStill) {
  const TwoMonitors covered({{1.0, {Kind::kMonitorCovered, 0, 0, 0}},
                             {1.0, {Kind::kMonitorCovered, 0, 0, 1}},
                             {3.0, {Kind::kMonitorShown, 0, 0, 1}},
                             {4.0, {Kind::kClose}}});
  EXPECT_EQ(covered.PresentedOn(0, 1.05, 4.0), 0);
  EXPECT_EQ(covered.PresentedOn(1, 1.05, 3.0), 0);
  EXPECT_LE(Count(covered.backend.poll_times, 1.05, 3.0), 2);
  EXPECT_GE(covered.PresentedOn(1, 3.0, 3.2), 10);
  EXPECT_NEAR(static_cast<double>(covered.stats.steps), 2.0 * kStepsPerSecond, kStepsPerSecond / 30);
}

// Windows' SYSTEM_POWER_STATUS, as its saver reads it.
TEST(Power, WindowsPowerStatus) {
  struct Case {
    const char* name;
    std::uint8_t ac_line_status;
    std::uint8_t system_status_flag;
    PowerState expected;
  };
  const Case cases[] = {
      {"mains", 1, 0, PowerState::kMains},
      {"battery", 0, 0, PowerState::kBattery},
      {"not known (a desktop may say so)", 255, 0, PowerState::kMains},
      {"battery saver on battery", 0, 1, PowerState::kPowerSaver},
      {"battery saver on mains", 1, 1, PowerState::kPowerSaver},
      {"other flags set", 1, 0xfe, PowerState::kMains},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PowerStateOf(c.ac_line_status, c.system_status_flag), c.expected)
        << c.name << ": ACLineStatus " << int{c.ac_line_status} << ", SystemStatusFlag " << int{c.system_status_flag};
  }
}

}  // namespace
}  // namespace curveshow
