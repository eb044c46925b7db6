// The Win32 backend. Its parts, shared by its files:
//
// win32_backend.cpp  the contract's calls that are neither the window's, the
//                    image's nor the input's, the timer and the loop
// win32_window.cpp   the window and its placement, and the monitors
// win32_shm.cpp      the image: a DIB section GDI copies from
// win32_input.cpp    the messages: clicks, keys, moves, visibility, the
//                    display changing
//
// Supports: a borderless popup over the monitor the program starts on or
// over every monitor, an ordinary window, a child filling a screensaver
// preview's parent; monitors that come, go or change (WM_DISPLAYCHANGE);
// the display going off as hidden; keeping the display awake; the power
// status (on battery, the battery saver) and its changes.
// Ignores: X11's geometry (Windows places an ordinary window itself) and
// the layer (there is no wallpaper here).
// Depends on: user32 and gdi32, winmm (a 1 ms timer period where
// high-resolution waitable timers are missing), the stop request's event.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace curveshow {

class Win32Backend final : public WindowBackend {
 public:
  Win32Backend(const DrawTarget& target, const StopRequest& stop) : target_(target), stop_(stop) {}
  ~Win32Backend() override;

  bool Create(const WindowSettings& settings, std::string* error) override;
  void Show() override;
  void DrawingSize(int* width, int* height) const override;
  std::vector<Rect> Monitors() const override;
  void ShowPointer(bool visible) override;
  WindowImage Image() override;
  void Present(std::span<const Rect> areas) override;
  void PollEvents(std::vector<WindowEvent>* events) override;
  double RefreshRate() const override;
  // WM_POWERBROADCAST ends a wait for news.
  bool PowerNews() const override { return settings_.on_battery != OnBattery::kPlay; }
  // A preview's parent keeps its input and pointer.
  bool OwnsWindow() const override { return target_.kind == DrawTarget::Kind::kNewWindow; }

 private:
  using Clock = std::chrono::steady_clock;

  // win32_backend.cpp
  void WaitUntil(Clock::time_point at, bool on_events) override;
  bool ArmTimer(Clock::duration ahead);
  void OpenTimer();
  // win32_window.cpp
  bool RegisterWindowClass(std::string* error);
  RECT FullScreenPlace();
  void DisplayChanged();
  // win32_shm.cpp
  void MakeBitmap();
  void ReleaseBitmap();
  // win32_input.cpp
  void DispatchMessages();
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void ReportVisibility();
  void ReadPowerStatus();

  const DrawTarget target_;
  const StopRequest& stop_;  // its event cuts a wait short
  WindowSettings settings_;
  HWND window_ = nullptr;
  HWND preview_parent_ = nullptr;
  HWND owner_ = nullptr;  // hidden; owns a full-screen window
  HPOWERNOTIFY display_notification_ = nullptr;
  bool keeping_display_awake_ = false;
  bool minimised_ = false;
  bool display_off_ = false;
  bool reported_hidden_ = false;
  PowerState told_power_ = PowerState::kMains;
  bool destroying_ = false;  // the window goes because we close it
  HDC dc_ = nullptr;
  HMONITOR monitor_ = nullptr;
  bool class_registered_ = false;
  HDC bitmap_dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_bitmap_ = nullptr;
  std::uint32_t* bits_ = nullptr;
  int bitmap_width_ = 0;
  int bitmap_height_ = 0;
  HANDLE timer_ = nullptr;
  bool coarse_timer_period_ = false;
  bool stop_seen_ = false;  // a stop request has cut a wait short once already
  bool pointer_visible_ = true;
  std::vector<Rect> monitors_;  // with every monitor: each one's rectangle in the window
  POINT pointer_{0, 0};         // where the last move left the pointer, on the screen
  std::vector<WindowEvent> events_;
};

// Why the call just made failed, for the end of a message.
std::string Reason();

constexpr wchar_t kWindowClass[] = L"curveshow.FrmMain";

// GUID_CONSOLE_DISPLAY_STATE: the display of the console session going off,
// on or dim.
constexpr GUID kConsoleDisplayState = {0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

}  // namespace curveshow
