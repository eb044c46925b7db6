// The window tests' fakes: a window system in virtual time, a surface that
// counts what the show draws, and frmMain made on them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "show/surface.h"
#include "window/backend.h"
#include "window/frm_main.h"

namespace curveshow {

using Clock = std::chrono::steady_clock;

// A window system in virtual time: its loop moves the clock on to whenever
// the show asks to be called, and events arrive when the clock passes the
// time they were scheduled for (a show waiting for news wakes then).
class FakeBackend final : public WindowBackend {
 public:
  bool Create(const WindowSettings& s, std::string*) override {
    settings = s;
    return true;
  }
  bool OwnsWindow() const override { return owns_window; }
  bool SurfacePerMonitor() const override { return surface_per_monitor; }
  void Show() override { shown = true; }
  void DrawingSize(int* w, int* h) const override {
    *w = width;
    *h = height;
  }
  std::vector<Rect> Monitors() const override { return monitors.empty() ? WindowBackend::Monitors() : monitors; }
  void ShowPointer(bool visible) override { pointer_calls.push_back(visible); }
  WindowImage Image() override {
    image.assign(static_cast<std::size_t>(width) * height, 0);
    return {image.data(), width, height, width};
  }
  void Present(std::span<const Rect> areas) override {
    ++presents;
    present_times.push_back(Elapsed());
    last_area = areas.back();
    black_after_last_present = true;
    for (const Rect& area : areas) presented.push_back({Elapsed(), area});
    for (const Rect& area : areas)
      for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
          if (At(x, y) != kBlack) black_after_last_present = false;
  }
  // The colour on the screen: the image holds 0x00RRGGBB.
  Colour At(int x, int y) const { return SwapRedBlue(image[static_cast<std::size_t>(y) * width + x]); }
  void PollEvents(std::vector<WindowEvent>* events) override {
    ++polls;
    poll_times.push_back(Elapsed());
    while (!scheduled.empty() && scheduled.begin()->first <= now) {
      events->push_back(scheduled.begin()->second);
      scheduled.erase(scheduled.begin());
    }
  }
  double RefreshRate() const override { return 60; }
  Clock::time_point Now() const override { return now; }
  bool PowerNews() const override { return power_news; }
  // Moves the clock on to `at`, or to the next event when the show waits
  // for news.
  void WaitUntil(Clock::time_point at, bool on_events) override {
    Clock::time_point until = at;
    if (on_events && !scheduled.empty()) until = std::min(until, std::max(now, scheduled.begin()->first));
    if (until <= now) return;
    const std::chrono::nanoseconds waited = until - now;
    now = until;
    if (waited >= std::chrono::milliseconds(100)) long_waits.push_back(waited);
  }

  void At(double seconds, WindowEvent event) {
    scheduled.emplace(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)),
                      event);
  }
  double Elapsed() const { return std::chrono::duration<double>(now - start).count(); }

  WindowSettings settings;
  bool owns_window = true;
  bool surface_per_monitor = false;
  int width = 64;
  int height = 48;
  std::vector<Rect> monitors;
  std::vector<std::uint32_t> image;
  bool power_news = false;
  bool shown = false;
  std::vector<bool> pointer_calls;
  int presents = 0;
  std::vector<double> present_times;
  struct Presented {
    double time;
    Rect area;
  };
  std::vector<Presented> presented;
  std::vector<double> poll_times;
  int polls = 0;
  Rect last_area;
  bool black_after_last_present = false;
  std::vector<std::chrono::nanoseconds> long_waits;
  Clock::time_point start = Clock::now();
  Clock::time_point now = start;
  std::multimap<Clock::time_point, WindowEvent> scheduled;
};

// Counts what the show draws, scene by scene.
class Counter final : public Surface {
 public:
  explicit Counter(Surface& inner) : inner_(inner) {}
  void Cls() override { inner_.Cls(); }
  void Line(int x0, int y0, int x1, int y1, Colour c) override {
    ++drawn[scene];
    inner_.Line(x0, y0, x1, y1, c);
  }
  void SetPixel(int x, int y, Colour c) override {
    ++drawn[scene];
    inner_.SetPixel(x, y, c);
  }
  float ScaleWidth() const override { return inner_.ScaleWidth(); }
  float ScaleHeight() const override { return inner_.ScaleHeight(); }
  bool DoEvents() override { return inner_.DoEvents(); }
  void Sleep(int ms) override { inner_.Sleep(ms); }
  void SceneStarting(int s) override { scene = s; }
  void ShowEnded() override { inner_.ShowEnded(); }

  int scene = 0;
  std::map<int, long long> drawn;

 private:
  Surface& inner_;
};

// Makes the window; fails the test, saying why, if it cannot.
inline ::testing::AssertionResult Created(FrmMain& form) {
  std::string error;
  if (form.Create(&error)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cannot make the window: " << error;
}

}  // namespace curveshow
