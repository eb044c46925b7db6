#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "show/pace.h"
#include "support/fake_window.h"
#include "window/desktop_layout.h"
#include "window/frm_main.h"

namespace curveshow {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

TEST(ShowWindow, LoadHidesThePointerAndAClickUnloadsAndShowsItAgain) {
  using Kind = WindowEvent::Kind;
  for (Kind kind : {Kind::kClick, Kind::kKeyPress, Kind::kClose}) {
    FakeBackend backend;
    FrmMain form(backend, WindowSettings{}, 1);
    ASSERT_TRUE(Created(form));
    backend.At(2.0, {kind});
    const ShowOutcome outcome = form.Play();
    EXPECT_EQ(outcome.result, StepResult::kStopped);
    EXPECT_TRUE(backend.shown);
    EXPECT_EQ(backend.pointer_calls, (std::vector<bool>{false, true}));
    EXPECT_TRUE(backend.settings.full_screen);
    EXPECT_STREQ(backend.settings.caption, "Form1");
    // the show runs at 50,000 steps a second: two seconds in, within a frame
    EXPECT_NEAR(static_cast<double>(form.Stats().steps), 2.0 * kStepsPerSecond, kStepsPerSecond / 60 + 1);
    EXPECT_NEAR(backend.Elapsed(), 2.0, 1.0 / 60 + 1e-6);
  }
}

TEST(ShowWindow, ThePumpTalksToTheWindowSystemOncePerFrameNotPerStep) {
  FakeBackend backend;
  FrmMain form(backend, WindowSettings{}, 1);
  ASSERT_TRUE(Created(form));
  backend.At(1.0, {WindowEvent::Kind::kClick});
  form.Play();
  EXPECT_NEAR(backend.polls, 60, 2);
  EXPECT_LE(backend.presents, backend.polls + 1);
  EXPECT_GE(form.Stats().frames, 59);
  EXPECT_NEAR(form.Stats().frame_ms_p50, 1000.0 / 60, 0.01);
}

TEST(ShowWindow, SpeedScalesThePace) {
  for (double speed : {0.5, 4.0}) {
    FakeBackend backend;
    FrmMain form(backend, WindowSettings{}, speed);
    ASSERT_TRUE(Created(form));
    backend.At(1.5, {WindowEvent::Kind::kKeyPress});
    form.Play();
    EXPECT_NEAR(static_cast<double>(form.Stats().steps), 1.5 * speed * kStepsPerSecond,
                speed * kStepsPerSecond / 60 + 1)
        << "speed " << speed;
  }
}

// The platform's loop calls Frame; each call says when it wants the next.
// Nothing in between runs a step, handles an event or presents.
TEST(ShowWindow, EachFrameSaysWhenItWantsTheNext) {
  FakeBackend backend;
  FrmMain form(backend, WindowSettings{}, 1);
  ASSERT_TRUE(Created(form));
  form.Load();
  const auto at = [&](const FrameSource::Next& next) {
    return std::chrono::duration<double>(next.at - backend.start).count();
  };
  const auto advance_to = [&](double seconds) {
    backend.now = backend.start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  };

  // A frame: 1/60 s of steps, presented, then the wait for the next.
  FrameSource::Next next = form.Frame();
  EXPECT_FALSE(next.ended);
  EXPECT_FALSE(next.on_events);
  EXPECT_NEAR(at(next), 1.0 / 60, 1e-9);
  EXPECT_NEAR(static_cast<double>(form.Stats().steps), kStepsPerSecond / 60, 1);
  const int presents = backend.presents, polls = backend.polls;
  const std::int64_t steps = form.Stats().steps;
  EXPECT_EQ(at(form.Frame()), at(next)) << "called early, it waits on";
  EXPECT_EQ(form.Stats().steps, steps);
  EXPECT_EQ(backend.presents, presents);
  EXPECT_EQ(backend.polls, polls);

  // The pause before scene 3 (after 14.05 s of steps): half a second in
  // which events are not even looked at.
  do {
    backend.now = next.at;
    next = form.Frame();
  } while (at(next) - backend.Elapsed() < 0.1);
  EXPECT_NEAR(at(next) - backend.Elapsed(), 0.5, 1e-9);
  EXPECT_FALSE(next.on_events);
  EXPECT_NEAR(backend.Elapsed(), 14.05, 2.0 / 60) << "a frame early: its steps are due by the next";
  backend.At(backend.Elapsed() + 0.2, {WindowEvent::Kind::kHidden});
  const int polls_before_pause = backend.polls;
  advance_to(backend.Elapsed() + 0.3);
  EXPECT_NEAR(at(form.Frame()), at(next), 1e-9) << "mid-pause it waits on";
  EXPECT_EQ(backend.polls, polls_before_pause);

  // After it, hidden: the show waits for news, or a second at most.
  backend.now = next.at;
  next = form.Frame();
  EXPECT_EQ(backend.polls, polls_before_pause + 1);
  backend.now = next.at;
  next = form.Frame();
  EXPECT_TRUE(next.on_events);
  EXPECT_NEAR(at(next) - backend.Elapsed(), 1.0, 1e-9);

  // A click while hidden ends it at the next look.
  backend.At(backend.Elapsed() + 0.25, {WindowEvent::Kind::kClick});
  advance_to(backend.Elapsed() + 0.25);
  EXPECT_TRUE(form.Frame().ended);
  EXPECT_EQ(form.outcome().result, StepResult::kStopped);
  EXPECT_TRUE(form.Frame().ended) << "and stays ended";
}

// A stop from outside is no user input: it ends the show at once, even in
// a pause, where the user's clicks wait.
TEST(ShowWindow, AStopRequestEndsTheShowAtOnceEvenInAPause) {
  FakeBackend backend;
  StopRequest stop;
  FrmMain form(backend, WindowSettings{}, 1, ShowMode::kOnce, stop);
  ASSERT_TRUE(Created(form));
  form.Load();
  FrameSource::Next next = form.Frame();
  while (next.at - backend.now < milliseconds(100)) {
    backend.now = next.at;
    next = form.Frame();
  }
  backend.now += milliseconds(100);
  stop.Request();
  EXPECT_TRUE(form.Frame().ended);
  EXPECT_EQ(form.outcome().result, StepResult::kStopped);
  EXPECT_EQ(backend.pointer_calls, (std::vector<bool>{false, true}));
}

// Scene 1 and 2 take about 10 and 4 seconds at the normal pace; the pause
// before scene 3 shows the picture, handles nothing, and a click made during
// it ends the show at the first step after it, before that step draws.
TEST(ShowWindow, AClickDuringThePauseEndsTheShowAtTheFirstStepAfterIt) {
  FakeBackend backend;
  FrmMain form(backend, WindowSettings{}, 1);
  ASSERT_TRUE(Created(form));
  std::optional<Counter> counter;
  // Scenes 1 and 2 take 502,560 and 199,836 steps: 14.05 s of show.
  backend.At(14.2, {WindowEvent::Kind::kClick});
  const ShowOutcome outcome = form.Play([&](Surface& pane) -> Surface& { return counter.emplace(pane); });
  EXPECT_EQ(outcome.result, StepResult::kStopped);
  EXPECT_EQ(counter->scene, 3);
  EXPECT_EQ(counter->drawn.count(3), 0u) << "nothing is drawn after the click";
  ASSERT_EQ(backend.long_waits.size(), 1u);
  EXPECT_EQ(backend.long_waits[0], milliseconds(500));
  EXPECT_GT(counter->drawn[2], 0);
}

TEST(ShowWindow, UnpacedTheShowRunsToItsEndAndLeavesTheWindowBlack) {
  FakeBackend backend;
  FrmMain form(backend, WindowSettings{.full_screen = false, .width = 64, .height = 48}, 0);
  ASSERT_TRUE(Created(form));
  const ShowOutcome outcome = form.Play();
  EXPECT_EQ(outcome.result, StepResult::kEnded);
  EXPECT_TRUE(backend.black_after_last_present);
  EXPECT_EQ(backend.last_area.right, 64);  // the closing clear is shown whole
  EXPECT_EQ(backend.pointer_calls, (std::vector<bool>{false})) << "the show's own end does not unload";
  EXPECT_EQ(form.Stats().steps, 5519542);
}

// Two monitors side by side, of different sizes: each plays its own show,
// centred on it, and a click on either ends both.
TEST(ShowWindow, EveryMonitorPlaysItsOwnShowInStep) {
  FakeBackend backend;
  backend.width = 1440;
  backend.height = 600;
  backend.monitors = {{0, 0, 800, 600}, {800, 60, 1440, 540}};
  FrmMain form(backend, WindowSettings{.monitors = Monitors::kEach}, 1);
  ASSERT_TRUE(Created(form));
  backend.At(0.2, {WindowEvent::Kind::kClick});
  EXPECT_EQ(form.Play().result, StepResult::kStopped);
  // scene 1 starts at (cx + cx / 6 + cx / 3, cy) on each monitor
  EXPECT_EQ(backend.At(600, 300), kRed);
  EXPECT_EQ(backend.At(800 + 480, 60 + 240), kRed);
  EXPECT_EQ(backend.At(800 + 479, 60 + 241), kBlack);
  EXPECT_NEAR(static_cast<double>(form.Stats().steps), 0.2 * kStepsPerSecond, kStepsPerSecond / 60 + 1)
      << "the shows step together, one pump per step";
  EXPECT_EQ(backend.pointer_calls, (std::vector<bool>{false, true}));
}

// As a screensaver the show leaves input to the daemon and starts again
// after its end.
TEST(ShowWindow, AForeignWindowTakesNoInputAndTheShowStartsAgain) {
  FakeBackend backend;
  backend.owns_window = false;
  FrmMain form(backend, WindowSettings{.full_screen = false}, 0, ShowMode::kForever);
  ASSERT_TRUE(Created(form));
  backend.At(0.0, {WindowEvent::Kind::kClick});
  backend.At(0.0, {WindowEvent::Kind::kKeyPress});
  backend.At(3.0, {WindowEvent::Kind::kClose});  // as SIGTERM arrives
  EXPECT_EQ(form.Play().result, StepResult::kStopped);
  EXPECT_TRUE(backend.pointer_calls.empty()) << "the pointer is left alone";
  EXPECT_GT(form.Stats().steps, 5519542) << "ran past the end of the first show";
  EXPECT_GE(backend.long_waits.size(), 4u) << "both pauses, in at least two shows";
}

// A wallpaper leaves clicks, keys and the pointer to the desktop; on a
// surface of its own per monitor each plays its own show, however few were
// asked for.
TEST(ShowWindow, AWallpaperTakesNoInputAndPlaysOnEveryMonitor) {
  FakeBackend backend;
  backend.width = 1440;
  backend.height = 600;
  backend.monitors = {{0, 0, 800, 600}, {800, 60, 1440, 540}};
  backend.surface_per_monitor = true;
  FrmMain form(backend, WindowSettings{.layer = Layer::kWallpaper}, 1, ShowMode::kForever);
  ASSERT_TRUE(Created(form));
  backend.At(0.1, {WindowEvent::Kind::kClick});
  backend.At(0.1, {WindowEvent::Kind::kKeyPress});
  backend.At(0.3, {WindowEvent::Kind::kClose});  // as SIGTERM arrives
  EXPECT_EQ(form.Play().result, StepResult::kStopped);
  EXPECT_GT(form.Stats().steps, 0.25 * kStepsPerSecond) << "played on past the click and the key";
  EXPECT_TRUE(backend.pointer_calls.empty()) << "the pointer is left alone";
  EXPECT_EQ(backend.At(600, 300), kRed);
  EXPECT_EQ(backend.At(800 + 480, 60 + 240), kRed);
}

// The frame rate is written on an overlay the backend lays over the window,
// never into the picture the show draws.
TEST(ShowWindow, TheFrameRateOverlayStaysOutOfThePicture) {
  FakeBackend backend;
  backend.width = 320;
  backend.height = 240;
  FrmMain form(backend, WindowSettings{}, 1);
  form.ShowFrameRate();
  ASSERT_TRUE(Created(form));
  backend.At(1.2, {WindowEvent::Kind::kClick});
  form.Play();
  int lit = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) lit += backend.At(x, y) == Rgb(255, 255, 255);
  EXPECT_GT(lit, 20) << "the screen carries the overlay's text";
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_NE(form.picture().At(x, y), Rgb(255, 255, 255)) << x << "," << y;
}

// A window image that frees its memory when a new one is made, as window
// systems do on a resize: the show must never draw into the old one again.
class ImageBackend final : public WindowBackend {
 public:
  bool Create(const WindowSettings&, std::string*) override { return true; }
  void Show() override {}
  void DrawingSize(int* w, int* h) const override {
    *w = width;
    *h = height;
  }
  WindowImage Image() override {
    image = std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(width) * height);  // the old one is gone
    return {image.get(), width, height, width};
  }
  void ShowPointer(bool) override {}
  void Present(std::span<const Rect>) override {}
  void PollEvents(std::vector<WindowEvent>* events) override {
    if (++polls == 30) {
      width = 50;
      height = 70;
      events->push_back({WindowEvent::Kind::kResized});
    }
    if (polls == 60) events->push_back({WindowEvent::Kind::kClick});
  }
  Colour At(int x, int y) const { return SwapRedBlue(image[static_cast<std::size_t>(y) * width + x]); }
  double RefreshRate() const override { return 60; }
  Clock::time_point Now() const override { return now; }
  void WaitUntil(Clock::time_point at, bool) override { now = std::max(now, at); }

  int width = 64, height = 48, polls = 0;
  std::unique_ptr<std::uint32_t[]> image;
  Clock::time_point now = Clock::now();
};

TEST(ShowWindow, AResizedWindowKeepsThePlainShowsPicture) {
  ImageBackend backend;
  FrmMain form(backend, WindowSettings{}, 1);
  ASSERT_TRUE(Created(form));
  EXPECT_EQ(form.Play().result, StepResult::kStopped);
  EXPECT_EQ(form.picture().width(), 50);
  EXPECT_EQ(form.picture().height(), 70);
  EXPECT_EQ(backend.At(48, 24), kRed) << "scene 1's first point, drawn before the resize, is kept";
  for (int y = 48; y < 70; ++y)
    for (int x = 0; x < 50; ++x) ASSERT_EQ(backend.At(x, y), kBlack) << "the drawing area did not grow";
}

// As a Windows screensaver a real mouse move (more than 4 pixels from where
// the pointer was when the show began, however many small moves it takes)
// or losing the focus ends the show too; the plain show ignores both.
TEST(ShowWindow, AsAScreensaverARealMouseMoveOrLostFocusEndsTheShow) {
  using Kind = WindowEvent::Kind;
  struct Case {
    const char* name;
    bool screensaver;
    std::vector<WindowEvent> events;
    StepResult result;
  };
  const Case cases[] = {
      {"a real move", true, {{Kind::kPointerMoved, 5, 0}}, StepResult::kStopped},
      {"a real move upwards", true, {{Kind::kPointerMoved, 0, -5}}, StepResult::kStopped},
      {"small moves that add up",
       true,
       {{Kind::kPointerMoved, 3, 0}, {Kind::kPointerMoved, 0, 1}, {Kind::kPointerMoved, 2, 0}},
       StepResult::kStopped},
      {"a move that goes nowhere", true, {{Kind::kPointerMoved, 0, 0}}, StepResult::kCut},
      {"jitter", true, {{Kind::kPointerMoved, 4, -4}, {Kind::kPointerMoved, -8, 8}}, StepResult::kCut},
      {"lost focus", true, {{Kind::kDeactivated}}, StepResult::kStopped},
      {"a real move, not saving", false, {{Kind::kPointerMoved, 50, 50}}, StepResult::kCut},
      {"lost focus, not saving", false, {{Kind::kDeactivated}}, StepResult::kCut},
  };
  for (const auto& c : cases) {
    FakeBackend backend;
    FrmMain form(backend, WindowSettings{.screensaver = c.screensaver}, 0);
    ASSERT_TRUE(Created(form));
    for (const WindowEvent& event : c.events) backend.At(0, event);
    EXPECT_EQ(form.Play({}, 1).result, c.result) << c.name;
  }
}

// The preview in the settings dialog: the parent's input and pointer are
// left alone, and the show plays on until the parent goes away.
TEST(ShowWindow, ThePreviewPlaysUntilItsParentGoes) {
  FakeBackend backend;
  backend.owns_window = false;
  FrmMain form(backend, WindowSettings{.full_screen = false}, 0, ShowMode::kForever);
  ASSERT_TRUE(Created(form));
  backend.At(0, {WindowEvent::Kind::kClick});
  backend.At(0, {WindowEvent::Kind::kKeyPress});
  backend.At(2.0, {WindowEvent::Kind::kClose});
  EXPECT_EQ(form.Play().result, StepResult::kStopped);
  EXPECT_TRUE(backend.pointer_calls.empty());
  EXPECT_GT(form.Stats().steps, 5519542) << "played past the first show's end";
}

// Monitors left of and above the primary one lie at negative coordinates.
TEST(ShowWindow, ADesktopWithNegativeOriginsIsOneWindowWithAPanePerMonitor) {
  const Rect monitors[] = {{0, 0, 1920, 1080}, {-1280, -200, 0, 824}, {1920, 0, 2560, 480}};
  const DesktopLayout layout = LayOutDesktop(monitors);
  EXPECT_EQ(layout.window.left, -1280);
  EXPECT_EQ(layout.window.top, -200);
  EXPECT_EQ(layout.window.right, 2560);
  EXPECT_EQ(layout.window.bottom, 1080);
  ASSERT_EQ(layout.monitors.size(), 3u);
  EXPECT_EQ(layout.monitors[0].left, 1280);
  EXPECT_EQ(layout.monitors[0].top, 200);
  EXPECT_EQ(layout.monitors[1].left, 0);
  EXPECT_EQ(layout.monitors[1].bottom, 1024);
  EXPECT_EQ(layout.monitors[2].left, 3200);

  // and each monitor's show is centred on its own monitor
  FakeBackend backend;
  backend.width = layout.window.right - layout.window.left;
  backend.height = layout.window.bottom - layout.window.top;
  backend.monitors = layout.monitors;
  FrmMain form(backend, WindowSettings{.monitors = Monitors::kEach, .screensaver = true}, 1);
  ASSERT_TRUE(Created(form));
  backend.At(0.1, {WindowEvent::Kind::kPointerMoved, 10, 10});
  EXPECT_EQ(form.Play().result, StepResult::kStopped);
  EXPECT_EQ(backend.At(1280 + 1920 / 2 + 480, 200 + 540), kRed);  // (cx + cx / 6 + cx / 3, cy)
  EXPECT_EQ(backend.At(0 + 640 + 320, 0 + 512), kRed);
  EXPECT_EQ(backend.At(3200 + 320 + 160, 200 + 240), kRed);
}

// Nobody can see the window: nothing is presented and the program wakes
// about once a second, not at the frame rate; seen again, it shows at once
// the picture the show has reached by then.
TEST(ShowWindow, AHiddenWindowPresentsNothingAndCatchesUpWhenShown) {
  FakeBackend backend;
  FrmMain form(backend, WindowSettings{}, 1);
  ASSERT_TRUE(Created(form));
  backend.At(1.0, {WindowEvent::Kind::kHidden});
  backend.At(4.0, {WindowEvent::Kind::kShown});
  backend.At(4.5, {WindowEvent::Kind::kClick});
  std::optional<Counter> counter;
  EXPECT_EQ(form.Play([&](Surface& pane) -> Surface& { return counter.emplace(pane); }).result, StepResult::kStopped);
  for (double t : backend.present_times) EXPECT_FALSE(t > 1.0 + 1.0 / 60 && t < 4.0) << "presented at " << t;
  const auto polls_when_hidden =
      std::count_if(backend.poll_times.begin(), backend.poll_times.end(), [](double t) { return t > 1.02 && t < 4.0; });
  EXPECT_LE(polls_when_hidden, 3) << "woke about once a second while hidden";
  EXPECT_NEAR(static_cast<double>(form.Stats().steps), 4.5 * kStepsPerSecond, kStepsPerSecond / 60 + 1)
      << "the hidden seconds' steps were run when it was shown again";
  EXPECT_NEAR(form.Stats().hidden_s, 3.0, 1.0 / 60 + 1e-6);
  EXPECT_GT(counter->drawn[1], 0);
}

TEST(ShowWindow, AFrameRateCapsThePresents) {
  for (int cap : {0, 20}) {
    FakeBackend backend;  // a 60 Hz display
    FrmMain form(backend, WindowSettings{.frame_rate = cap}, 1);
    ASSERT_TRUE(Created(form));
    backend.At(2.0, {WindowEvent::Kind::kClick});
    form.Play();
    EXPECT_NEAR(backend.polls, 2 * (cap ? cap : 60), 2) << cap;
    EXPECT_NEAR(static_cast<double>(form.Stats().steps), 2.0 * kStepsPerSecond, kStepsPerSecond / 20 + 1)
        << "the pace does not change with the frame rate";
  }
}

TEST(ShowWindow, AnExposedWindowIsShownWholeAgain) {
  FakeBackend backend;
  FrmMain form(backend, WindowSettings{}, 1);
  ASSERT_TRUE(Created(form));
  backend.At(0.5, {WindowEvent::Kind::kExposed});
  backend.At(0.5, {WindowEvent::Kind::kClick});
  form.Play();
  EXPECT_EQ(backend.last_area.left, 0);
  EXPECT_EQ(backend.last_area.right, 64);
  EXPECT_EQ(backend.last_area.bottom, 48);
}

// One show over the whole desktop, or a show on the primary monitor only
// (listed first) with the others black, on a desktop whose second monitor
// lies left of and above the primary one.
TEST(ShowWindow, SpanAndPrimaryLayOutADesktopWithNegativeOrigins) {
  const Rect monitors[] = {{0, 0, 1920, 1080}, {-1280, -200, 0, 824}};
  const DesktopLayout layout = LayOutDesktop(monitors);  // 3200 x 1280
  struct Case {
    Monitors monitors;
    int red_x, red_y;      // scene 1's first point, (cx + cx / 6 + cx / 3, cy) of its pane
    int black_x, black_y;  // where another layout would have put one
  };
  const Case cases[] = {
      {Monitors::kSpan, 2400, 640, 1280 + 1440, 200 + 540},
      {Monitors::kPrimary, 1280 + 1440, 200 + 540, 960, 512},
  };
  for (const Case& c : cases) {
    FakeBackend backend;
    backend.width = layout.window.width();
    backend.height = layout.window.height();
    backend.monitors = layout.monitors;
    FrmMain form(backend, WindowSettings{.monitors = c.monitors, .screensaver = true}, 1, ShowMode::kForever);
    ASSERT_TRUE(Created(form));
    backend.At(0.1, {WindowEvent::Kind::kClick});
    EXPECT_EQ(form.Play().result, StepResult::kStopped);
    EXPECT_EQ(backend.At(c.red_x, c.red_y), kRed) << static_cast<int>(c.monitors);
    EXPECT_EQ(backend.At(c.black_x, c.black_y), kBlack) << static_cast<int>(c.monitors);
    if (c.monitors == Monitors::kPrimary) {
      for (int y = 0; y < 1024; y += 7)
        for (int x = 0; x < 1280; x += 7) ASSERT_EQ(backend.At(x, y), kBlack) << "the other monitor is black";
    }
  }
}

// The fake window system with a display change: when the change is
// reported, the desktop already has its new monitors, as a backend lays its
// window over the new desktop before saying so.
class DisplayChangeBackend final : public WindowBackend {
 public:
  explicit DisplayChangeBackend(FakeBackend& fake) : fake_(fake) {}
  bool Create(const WindowSettings& s, std::string* e) override { return fake_.Create(s, e); }
  void Show() override { fake_.Show(); }
  void DrawingSize(int* w, int* h) const override { fake_.DrawingSize(w, h); }
  std::vector<Rect> Monitors() const override { return fake_.Monitors(); }
  void ShowPointer(bool visible) override { fake_.ShowPointer(visible); }
  WindowImage Image() override { return fake_.Image(); }
  void Present(std::span<const Rect> areas) override { fake_.Present(areas); }
  void PollEvents(std::vector<WindowEvent>* events) override {
    const std::size_t before = events->size();
    fake_.PollEvents(events);
    for (std::size_t i = before; i < events->size(); ++i) {
      if ((*events)[i].kind == WindowEvent::Kind::kDisplayChanged) {
        fake_.width = width;
        fake_.height = height;
        fake_.monitors = monitors;
      }
    }
  }
  double RefreshRate() const override { return fake_.RefreshRate(); }
  Clock::time_point Now() const override { return fake_.Now(); }
  void WaitUntil(Clock::time_point at, bool on_events) override { fake_.WaitUntil(at, on_events); }

  int width = 0, height = 0;  // the desktop after the change
  std::vector<Rect> monitors;

 private:
  FakeBackend& fake_;
};

// A monitor plugged in while the screensaver runs: the window is laid out
// again, every monitor starts its show afresh, and the screensaver goes on
// until the user comes back.
TEST(ShowWindow, ADisplayChangeWhileSavingRestartsTheShowsAndKeepsSaving) {
  FakeBackend fake;
  fake.width = 640;
  fake.height = 480;
  DisplayChangeBackend backend(fake);
  backend.width = 1440;
  backend.height = 600;
  backend.monitors = {{640, 60, 1440, 600}, {0, 0, 640, 480}};  // the primary one first
  FrmMain form(backend, WindowSettings{.monitors = Monitors::kEach, .screensaver = true}, 1, ShowMode::kForever);
  ASSERT_TRUE(Created(form));
  fake.At(5.0, {WindowEvent::Kind::kDisplayChanged});
  fake.At(5.0, {WindowEvent::Kind::kPointerMoved, 0, 0});  // the window moved under a pointer that did not
  fake.At(5.5, {WindowEvent::Kind::kClick});
  EXPECT_EQ(form.Play().result, StepResult::kStopped) << "ended by the click, not by the change";
  EXPECT_EQ(form.picture().width(), 1440);
  EXPECT_EQ(form.picture().height(), 600);
  // scene 1 starts at (cx + cx / 6 + cx / 3, cy) on each monitor
  EXPECT_EQ(fake.At(640 + 600, 60 + 270), kRed);
  EXPECT_EQ(fake.At(480, 240), kRed);

  // The primary monitor's show is half a second old, not five and a half:
  // it has drawn far less than one that played through.
  FakeBackend through;
  through.width = 800;
  through.height = 540;
  FrmMain reference(through, WindowSettings{}, 1);
  ASSERT_TRUE(Created(reference));
  through.At(5.5, {WindowEvent::Kind::kClick});
  reference.Play();
  const auto lit = [](auto&& at) {
    int count = 0;
    for (int y = 0; y < 540; ++y)
      for (int x = 0; x < 800; ++x) count += at(x, y) != kBlack;
    return count;
  };
  const int restarted = lit([&](int x, int y) { return fake.At(640 + x, 60 + y); });
  const int played_through = lit([&](int x, int y) { return through.At(x, y); });
  EXPECT_GT(restarted, 0);
  EXPECT_LT(restarted, played_through / 4) << restarted << " lit pixels against " << played_through;
  EXPECT_NEAR(fake.Elapsed(), 5.5, 1.0 / 60 + 1e-6);
}

}  // namespace
}  // namespace curveshow
