// The Win32 backend: a borderless popup covering the monitor the program
// starts on, or every monitor (or an ordinary window, or a screensaver
// preview's child window), presented from a DIB section of which only the
// changed rectangles are copied to the screen.
#include <windows.h>

#include <mmsystem.h>
#include <windowsx.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backends.h"
#include "platform/win32/dpi.h"
#include "platform/win32/stop_event.h"
#include "platform/win32/text.h"
#include "window/desktop_layout.h"

namespace curveshow {
namespace {

constexpr wchar_t kWindowClass[] = L"curveshow.FrmMain";

// Not in older headers; both are looked for at run time or accepted by
// newer systems only, and the program falls back without them.
const auto kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4));
constexpr DWORD kHighResolutionTimer = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

// GUID_CONSOLE_DISPLAY_STATE: the display of the console session going off,
// on or dim.
constexpr GUID kConsoleDisplayState = {0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

// Why the call just made failed, for the end of a message. Windows may set
// no error code, whose text would read "Success" or "The operation
// completed successfully".
std::string Reason() {
  const std::string reason = SystemMessage(GetLastError());
  return reason.empty() ? std::string(" (no reason given)") : ": " + reason;
}

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// Every monitor of the desktop, the primary one first, and one window over
// all of them. Monitors left of or above the primary one have negative
// coordinates.
DesktopLayout LayOutMonitors() {
  std::vector<Rect> monitors;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT r, LPARAM data) -> BOOL {
        auto& list = *reinterpret_cast<std::vector<Rect>*>(data);
        MONITORINFO info{};
        info.cbSize = sizeof info;
        const bool primary = GetMonitorInfoW(monitor, &info) && (info.dwFlags & MONITORINFOF_PRIMARY);
        list.insert(primary ? list.begin() : list.end(), Rect{r->left, r->top, r->right, r->bottom});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&monitors));
  DesktopLayout layout = LayOutDesktop(monitors);
  if (layout.window.empty()) {
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const Rect desktop{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    layout = LayOutDesktop({&desktop, 1});
  }
  return layout;
}

class Win32Backend final : public WindowBackend {
 public:
  ~Win32Backend() override {
    ReleaseBitmap();
    if (window_) {
      if (dc_) ReleaseDC(window_, dc_);
      destroying_ = true;
      DestroyWindow(window_);
    }
    if (owner_) DestroyWindow(owner_);
    if (class_registered_) UnregisterClassW(kWindowClass, GetModuleHandleW(nullptr));
    if (timer_) CloseHandle(timer_);
    if (coarse_timer_period_) timeEndPeriod(1);
    if (!pointer_visible_) ShowPointer(true);
    if (display_notification_) UnregisterPowerSettingNotification(display_notification_);
    if (keeping_display_awake_) SetThreadExecutionState(ES_CONTINUOUS);  // the display may sleep again
  }

  explicit Win32Backend(const DrawTarget& target) : target_(target) {}

  bool Create(const WindowSettings& settings, std::string* error) override {
    if (target_.kind == DrawTarget::Kind::kPreviewParent) {
      preview_parent_ = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(target_.id));
      if (!IsWindow(preview_parent_)) {
        *error = "no preview window " + std::to_string(target_.id) + " to draw in";
        return false;
      }
    }
    settings_ = settings;
    BecomeDpiAware();
    const HINSTANCE instance = GetModuleHandleW(nullptr);

    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_OWNDC;  // one device context, kept for every present
    window_class.lpfnWndProc = WindowProc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    window_class.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&window_class)) {
      *error = "cannot open a window: the show's window class was not registered" + Reason();
      return false;
    }
    class_registered_ = true;

    // The monitor under the pointer is the one the user started us on.
    POINT pointer{0, 0};
    GetCursorPos(&pointer);
    monitor_ = MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY);

    DWORD style = WS_POPUP;
    DWORD ex_style = WS_EX_TOOLWINDOW;  // a tool window has no task-bar button
    int x = 0, y = 0, width = 0, height = 0;
    std::string what;  // the window being made, for a message should Windows make none
    if (preview_parent_) {
      // The settings dialog's little monitor: a child filling its inside.
      style = WS_CHILD | WS_VISIBLE;
      ex_style = 0;
      RECT inside{};
      GetClientRect(preview_parent_, &inside);
      width = std::max<int>(inside.right, 1);
      height = std::max<int>(inside.bottom, 1);
      what = "preview of " + SizeText(width, height) + " in window " + std::to_string(target_.id);
    } else if (settings.full_screen) {
      if (settings.monitors != Monitors::kOne) ex_style |= WS_EX_TOPMOST;  // over every monitor and task bar
      const RECT place = FullScreenPlace();
      if (place.right <= place.left) {
        *error = "cannot find the monitor to play on" + Reason();
        return false;
      }
      x = place.left;
      y = place.top;
      width = place.right - place.left;
      height = place.bottom - place.top;
      what = "full-screen window of " + SizeText(width, height) + " at (" + std::to_string(x) + ", " +
             std::to_string(y) + ")";
    } else {
      // An ordinary window whose inside is the size asked for; its frame is
      // fixed, since the drawing area keeps its size for the whole show.
      style = WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
      ex_style = 0;
      RECT frame{0, 0, std::max(settings.width, 1), std::max(settings.height, 1)};
      AdjustWindowRectEx(&frame, style, FALSE, ex_style);
      x = y = CW_USEDEFAULT;
      width = frame.right - frame.left;
      height = frame.bottom - frame.top;
      what = "window of " + SizeText(std::max(settings.width, 1), std::max(settings.height, 1));
    }

    // A full-screen window is owned by a hidden one of ours: an owned
    // window has no task-bar button either, and window managers that run
    // wine's windows (openbox) give the keyboard to an owned popup, which
    // they take for a dialog, but not to a bare one that skips the task bar.
    HWND parent = preview_parent_;
    if (settings.full_screen && !preview_parent_) {
      owner_ = CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"curveshow", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               instance, nullptr);
      if (!owner_) {
        *error = "cannot open a window: Windows made no hidden window to own the " + what + Reason();
        return false;
      }
      parent = owner_;
    }
    const std::wstring caption = Widen(settings.caption);
    window_ = CreateWindowExW(ex_style, kWindowClass, caption.c_str(), style, x, y, width, height, parent, nullptr,
                              instance, this);
    if (!window_) {
      *error = "cannot open a window: Windows made no " + what + Reason();
      return false;
    }
    dc_ = GetDC(window_);
    if (!settings.full_screen) monitor_ = MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY);
    OpenTimer();
    if (!preview_parent_) {
      display_notification_ =
          RegisterPowerSettingNotification(window_, &kConsoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE);
    }
    return true;
  }

  void Show() override {
    ShowWindow(window_, SW_SHOW);
    // A preview is part of the settings dialog, which keeps the focus; the
    // show's own window takes the foreground and the keyboard, or a key
    // would go to whatever window had them before.
    if (!preview_parent_) {
      SetForegroundWindow(window_);
      SetActiveWindow(window_);
      SetFocus(window_);
    }
    UpdateWindow(window_);
    GetCursorPos(&pointer_);  // moves are counted from here
    if (settings_.keep_display_awake) {
      keeping_display_awake_ = SetThreadExecutionState(ES_DISPLAY_REQUIRED | ES_CONTINUOUS) != 0;
    }
  }

  void DrawingSize(int* width, int* height) const override {
    RECT client{};
    GetClientRect(window_, &client);
    *width = std::max<int>(client.right, 1);
    *height = std::max<int>(client.bottom, 1);
  }

  std::vector<Rect> Monitors() const override { return monitors_.empty() ? WindowBackend::Monitors() : monitors_; }

  // ShowCursor keeps a count rather than a state; this keeps it on the
  // asked-for side of zero whatever it was before.
  void ShowPointer(bool visible) override {
    if (visible) {
      while (ShowCursor(TRUE) < 0) {
      }
    } else {
      while (ShowCursor(FALSE) >= 0) {
      }
    }
    pointer_visible_ = visible;
  }

  // A top-down 32-bit DIB section: its BI_RGB pixels are 0x00RRGGBB.
  WindowImage Image() override {
    MakeBitmap();
    if (!bits_) return {};
    return {bits_, bitmap_width_, bitmap_height_, bitmap_width_};
  }

  void Present(std::span<const Rect> areas) override {
    if (!bits_ || !window_) return;
    GdiFlush();  // GDI may still be reading the bitmap from the last copy
    for (const Rect& area : areas) {
      const Rect a = area.Intersect({0, 0, bitmap_width_, bitmap_height_});
      if (a.empty()) continue;
      BitBlt(dc_, a.left, a.top, a.width(), a.height(), bitmap_dc_, a.left, a.top, SRCCOPY);
    }
  }

  void PollEvents(std::vector<WindowEvent>* events) override {
    DispatchMessages();
    // Should a preview's parent go without its child hearing of it, or the
    // window go some other way, the show still ends rather than play to
    // nobody.
    if (!window_ || (preview_parent_ && !IsWindow(preview_parent_))) events_.push_back({WindowEvent::Kind::kClose});
    events->insert(events->end(), events_.begin(), events_.end());
    events_.clear();
  }

  double RefreshRate() const override {
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor_, &info)) return 0;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode)) return 0;
    // 0 and 1 stand for the hardware's default rate, whatever that is.
    return mode.dmDisplayFrequency > 1 ? mode.dmDisplayFrequency : 0;
  }

  // A preview's parent keeps its input and pointer.
  bool OwnsWindow() const override { return target_.kind == DrawTarget::Kind::kNewWindow; }

  // The message loop: a frame whenever the show asks for one, and the
  // messages that come in between dispatched as they come, so that the
  // window answers at once (a settings dialog destroying a preview's parent
  // waits for its child to answer). What they report is kept for the show's
  // next PollEvents.
  void Run(FrameSource& source) override {
    for (;;) {
      const FrameSource::Next next = source.Frame();
      if (next.ended) return;
      WaitUntil(next.at, next.on_events);
    }
  }

 private:
  using Clock = std::chrono::steady_clock;

  void DispatchMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);  // WM_KEYDOWN into WM_CHAR for keys that make a character
      DispatchMessageW(&message);
    }
  }

  // Sleeps on the timer and the message queue together until that time,
  // dispatching messages meanwhile: with nothing arriving, one wake-up a
  // frame. It returns sooner when a message brought news and the show asked
  // to hear of it, and once when a stop is requested (a console's Ctrl-C),
  // so that the show looks at the request rather than finish its wait.
  void WaitUntil(Clock::time_point at, bool on_events) {
    if (at <= Clock::now()) return;
    HANDLE handles[2];
    DWORD count = 0;
    const bool timed = timer_ && ArmTimer(at - Clock::now());
    if (timed) handles[count++] = timer_;
    const DWORD stop_index = count;
    const HANDLE stop = StopEvent();
    if (stop && !stop_seen_) handles[count++] = stop;
    for (;;) {
      if (on_events && !events_.empty()) return;
      const Clock::duration left = at - Clock::now();
      if (left <= Clock::duration::zero()) return;
      // Without a timer (it could not be had or set), the wait itself is
      // timed, to the millisecond.
      const DWORD timeout = timed ? INFINITE : Milliseconds(left);
      const DWORD woken = MsgWaitForMultipleObjectsEx(count, handles, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      if (woken == WAIT_OBJECT_0 + count) {
        DispatchMessages();
      } else if (woken == WAIT_OBJECT_0 + stop_index && stop_index < count) {
        stop_seen_ = true;
        return;
      } else if (woken == WAIT_FAILED) {
        // Not to be expected; the time is still waited out, not spun away.
        Sleep(Milliseconds(left));
        return;
      } else if (woken != WAIT_TIMEOUT) {
        return;  // the timer
      }
    }
  }

  // Whole milliseconds, rounded up, short of INFINITE.
  static DWORD Milliseconds(Clock::duration duration) {
    return static_cast<DWORD>(
        std::min<long long>(std::chrono::ceil<std::chrono::milliseconds>(duration).count(), INFINITE - 1));
  }

  // Sets the timer to go off that far ahead; false if it cannot be set.
  bool ArmTimer(Clock::duration ahead) {
    LARGE_INTEGER due;
    // Negative: relative to now, in units of 100 ns, at least one of them.
    due.QuadPart = -std::max<LONGLONG>(std::chrono::duration_cast<std::chrono::nanoseconds>(ahead).count() / 100, 1);
    return SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) != 0;
  }

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self ? self->Handle(window, message, wparam, lparam) : DefWindowProcW(window, message, wparam, lparam);
  }

  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      case WM_CHAR:  // only keys that produce a character: not arrows, F-keys or Shift
        events_.push_back({WindowEvent::Kind::kKeyPress});
        return 0;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP: events_.push_back({WindowEvent::Kind::kClick}); return 0;
      case WM_XBUTTONUP: events_.push_back({WindowEvent::Kind::kClick}); return TRUE;
      case WM_MOUSEMOVE: {
        // In screen coordinates, which stay put when the window moves.
        POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        ClientToScreen(window, &at);
        events_.push_back({WindowEvent::Kind::kPointerMoved, at.x - pointer_.x, at.y - pointer_.y});
        pointer_ = at;
        return 0;
      }
      case WM_ACTIVATEAPP:
        if (!wparam) events_.push_back({WindowEvent::Kind::kDeactivated});
        break;
      case WM_CLOSE:  // the unload road: frmMain decides, the window stays until then
        events_.push_back({WindowEvent::Kind::kClose});
        return 0;
      case WM_DESTROY:
        // Not by us: a preview's parent went, taking its children with it.
        if (!destroying_) events_.push_back({WindowEvent::Kind::kClose});
        break;
      case WM_NCDESTROY:
        window_ = nullptr;
        dc_ = nullptr;
        break;
      case WM_ERASEBKGND:
        // Once there is a picture, painting puts all of it back.
        if (bits_) return 1;
        break;
      case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        events_.push_back({WindowEvent::Kind::kExposed});
        return 0;
      }
      case WM_SYSCOMMAND:
        // While saving, Windows' own idea of starting the screensaver would
        // start another copy over this one. Monitor power is left alone.
        if (settings_.screensaver && (wparam & 0xFFF0) == SC_SCREENSAVE) return 0;
        break;
      case WM_DISPLAYCHANGE:
        // Monitors came, went or changed their size: the window is laid over
        // the new desktop first, so that the show lays out again for it.
        if (settings_.full_screen && !preview_parent_) {
          const RECT place = FullScreenPlace();
          if (place.right > place.left) {
            SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
          }
          // Over one monitor, the new size is only a resize, which the plain
          // show lives through with its picture; over every monitor, the
          // panes change, and the shows start again.
          if (settings_.monitors != Monitors::kOne) events_.push_back({WindowEvent::Kind::kDisplayChanged});
        }
        break;
      case WM_POWERBROADCAST:
        if (wparam == PBT_POWERSETTINGCHANGE) {
          const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lparam);
          if (setting && IsEqualGUID(setting->PowerSetting, kConsoleDisplayState) &&
              setting->DataLength >= sizeof(DWORD)) {
            DWORD state = 0;
            std::memcpy(&state, setting->Data, sizeof state);
            display_off_ = state == 0;  // 1 is on, 2 dimmed (still seen)
            ReportVisibility();
          }
          return TRUE;
        }
        break;
      case WM_SIZE:
        minimised_ = wparam == SIZE_MINIMIZED;
        ReportVisibility();
        if (bits_ && wparam != SIZE_MINIMIZED) {
          RECT client{};
          GetClientRect(window, &client);
          // The bitmap stays until the next Image: a canvas may lie over it.
          if (client.right != bitmap_width_ || client.bottom != bitmap_height_) {
            events_.push_back({WindowEvent::Kind::kResized});
            events_.push_back({WindowEvent::Kind::kExposed});
          }
        }
        return 0;
      default: break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  // Where a full-screen window goes: over every monitor, or over the whole of
  // the one it plays on (task bar included); empty if there is none.
  RECT FullScreenPlace() {
    if (settings_.monitors != Monitors::kOne) {
      const DesktopLayout layout = LayOutMonitors();
      monitors_ = layout.monitors;
      return {layout.window.left, layout.window.top, layout.window.right, layout.window.bottom};
    }
    if (window_) monitor_ = MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor_, &info)) return {};
    return info.rcMonitor;
  }

  // Minimised or with its display off, nobody sees the window; either
  // ending, it may be seen again.
  void ReportVisibility() {
    const bool hidden = minimised_ || display_off_;
    if (hidden == reported_hidden_) return;
    reported_hidden_ = hidden;
    events_.push_back({hidden ? WindowEvent::Kind::kHidden : WindowEvent::Kind::kShown});
  }

  // A top-down 32-bit DIB the size of the window's inside, black to start.
  void MakeBitmap() {
    ReleaseBitmap();
    RECT client{};
    GetClientRect(window_, &client);
    const int width = std::max<int>(client.right, 1);
    const int height = std::max<int>(client.bottom, 1);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: the first row is the top one
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bitmap_dc_ = CreateCompatibleDC(dc_);
    if (!bitmap_ || !bitmap_dc_ || !bits) {
      ReleaseBitmap();
      bitmap_width_ = 0;
      bitmap_height_ = 0;
      return;
    }
    old_bitmap_ = SelectObject(bitmap_dc_, bitmap_);
    bits_ = static_cast<std::uint32_t*>(bits);
    bitmap_width_ = width;
    bitmap_height_ = height;
    std::memset(bits_, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  }

  void ReleaseBitmap() {
    if (bitmap_dc_) {
      if (old_bitmap_) SelectObject(bitmap_dc_, old_bitmap_);
      DeleteDC(bitmap_dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
    bitmap_dc_ = nullptr;
    bitmap_ = nullptr;
    old_bitmap_ = nullptr;
    bits_ = nullptr;
  }

  // A high-resolution waitable timer (Windows 10 1803 on) wakes within a
  // fraction of a millisecond without changing the whole system's timer;
  // before that, the system timer is set to 1 ms while the window is open.
  void OpenTimer() {
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
    if (timer_) return;
    coarse_timer_period_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    timer_ = CreateWaitableTimerW(nullptr, TRUE, nullptr);
  }

  const DrawTarget target_;
  WindowSettings settings_;
  HWND window_ = nullptr;
  HWND preview_parent_ = nullptr;
  HWND owner_ = nullptr;  // hidden; owns a full-screen window
  HPOWERNOTIFY display_notification_ = nullptr;
  bool keeping_display_awake_ = false;
  bool minimised_ = false;
  bool display_off_ = false;
  bool reported_hidden_ = false;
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

}  // namespace

// Drawing sizes are physical pixels: without this, Windows would report a
// scaled-down screen and stretch the picture, blurring every one-pixel line.
// The per-monitor mode came with Windows 10 1703, so it is looked up rather
// than linked; older systems get the system-wide mode of Vista.
void BecomeDpiAware() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
    const auto set_context =
        reinterpret_cast<SetContext>(reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
    if (set_context && set_context(kPerMonitorAwareV2)) return;
  }
  SetProcessDPIAware();
}

const BackendEntry kWin32Row = {
    "win32", "Windows", [] { return true; }, [](DrawTarget::Kind kind) { return kind != DrawTarget::Kind::kXWindow; },
    [](const DrawTarget& target) -> std::unique_ptr<WindowBackend> { return std::make_unique<Win32Backend>(target); }};

}  // namespace curveshow
