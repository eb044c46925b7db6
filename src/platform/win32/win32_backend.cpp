// The Win32 backend's contract calls that are neither the window's, the
// image's nor the input's: showing the window, the display's rate, and the
// message loop that drives the show, waiting on a timer between frames.
#include "platform/win32/win32_backend.h"

#include <mmsystem.h>

#include <algorithm>

#include "platform/backends.h"
#include "platform/win32/dpi.h"
#include "platform/win32/text.h"

namespace curveshow {
namespace {

// Not in older headers; both are looked for at run time or accepted by
// newer systems only, and the program falls back without them.
const auto kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4));
constexpr DWORD kHighResolutionTimer = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

// Whole milliseconds, rounded up, short of INFINITE.
DWORD Milliseconds(std::chrono::steady_clock::duration duration) {
  return static_cast<DWORD>(
      std::min<long long>(std::chrono::ceil<std::chrono::milliseconds>(duration).count(), INFINITE - 1));
}

}  // namespace

// Windows may set no error code, whose text would read "Success" or "The
// operation completed successfully".
std::string Reason() {
  const std::string reason = SystemMessage(GetLastError());
  return reason.empty() ? std::string(" (no reason given)") : ": " + reason;
}

Win32Backend::~Win32Backend() {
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

void Win32Backend::Show() {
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

double Win32Backend::RefreshRate() const {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor_, &info)) return 0;
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  if (!EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode)) return 0;
  // 0 and 1 stand for the hardware's default rate, whatever that is.
  return mode.dmDisplayFrequency > 1 ? mode.dmDisplayFrequency : 0;
}

// Between frames the messages are dispatched as they come, so that the
// window answers at once (a settings dialog destroying a preview's parent
// waits for its child to answer). What they report is kept for the show's
// next PollEvents.
//
// Sleeps on the timer and the message queue together until that time,
// dispatching messages meanwhile: with nothing arriving, one wake-up a
// frame. It returns sooner when a message brought news and the show asked
// to hear of it, and once when a stop is requested (a console's Ctrl-C),
// so that the show looks at the request rather than finish its wait.
void Win32Backend::WaitUntil(Clock::time_point at, bool on_events) {
  if (at <= Clock::now()) return;
  HANDLE handles[2];
  DWORD count = 0;
  const bool timed = timer_ && ArmTimer(at - Clock::now());
  if (timed) handles[count++] = timer_;
  const DWORD stop_index = count;
  const auto stop = reinterpret_cast<HANDLE>(stop_.waitable());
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

// Sets the timer to go off that far ahead; false if it cannot be set.
bool Win32Backend::ArmTimer(Clock::duration ahead) {
  LARGE_INTEGER due;
  // Negative: relative to now, in units of 100 ns, at least one of them.
  due.QuadPart = -std::max<LONGLONG>(std::chrono::duration_cast<std::chrono::nanoseconds>(ahead).count() / 100, 1);
  return SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) != 0;
}

// A high-resolution waitable timer (Windows 10 1803 on) wakes within a
// fraction of a millisecond without changing the whole system's timer;
// before that, the system timer is set to 1 ms while the window is open.
void Win32Backend::OpenTimer() {
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
  if (timer_) return;
  coarse_timer_period_ = timeBeginPeriod(1) == TIMERR_NOERROR;
  timer_ = CreateWaitableTimerW(nullptr, TRUE, nullptr);
}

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
    "win32", "Windows", [] { return true; },
    [](DrawTarget::Kind kind) {
      return kind == DrawTarget::Kind::kNewWindow || kind == DrawTarget::Kind::kPreviewParent;
    },
    [](const DrawTarget& target, const StopRequest& stop) -> std::unique_ptr<WindowBackend> {
      return std::make_unique<Win32Backend>(target, stop);
    }};

}  // namespace curveshow
