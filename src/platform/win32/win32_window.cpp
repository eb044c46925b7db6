// The Win32 window: a borderless popup over the monitor the program starts
// on or over every monitor, an ordinary window of a fixed inner size, or a
// child filling a screensaver preview's parent; laid over the desktop again
// when the monitors change.
#include <algorithm>
#include <string>

#include "platform/win32/dpi.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_backend.h"
#include "window/desktop_layout.h"

namespace curveshow {
namespace {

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

}  // namespace

bool Win32Backend::Create(const WindowSettings& settings, std::string* error) {
  if (target_.kind == DrawTarget::Kind::kPreviewParent) {
    preview_parent_ = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(target_.id));
    if (!IsWindow(preview_parent_)) {
      *error = "no preview window " + std::to_string(target_.id) + " to draw in";
      return false;
    }
  }
  settings_ = settings;
  BecomeDpiAware();
  if (!RegisterWindowClass(error)) return false;
  const HINSTANCE instance = GetModuleHandleW(nullptr);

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
    what = "full-screen window of " + SizeText(width, height) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
           ")";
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
  if (settings.on_battery != OnBattery::kPlay) ReadPowerStatus();
  if (!preview_parent_) {
    display_notification_ =
        RegisterPowerSettingNotification(window_, &kConsoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE);
  }
  return true;
}

bool Win32Backend::RegisterWindowClass(std::string* error) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_OWNDC;  // one device context, kept for every present
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  window_class.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&window_class)) {
    *error = "cannot open a window: the show's window class was not registered" + Reason();
    return false;
  }
  class_registered_ = true;
  return true;
}

void Win32Backend::DrawingSize(int* width, int* height) const {
  RECT client{};
  GetClientRect(window_, &client);
  *width = std::max<int>(client.right, 1);
  *height = std::max<int>(client.bottom, 1);
}

std::vector<Rect> Win32Backend::Monitors() const { return monitors_.empty() ? WindowBackend::Monitors() : monitors_; }

// Where a full-screen window goes: over every monitor, or over the whole of
// the one it plays on (task bar included); empty if there is none.
RECT Win32Backend::FullScreenPlace() {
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

// Monitors came, went or changed their size: the window is laid over the
// new desktop first, so that the show lays out again for it.
void Win32Backend::DisplayChanged() {
  if (!settings_.full_screen || preview_parent_) return;
  const RECT place = FullScreenPlace();
  if (place.right > place.left) {
    SetWindowPos(window_, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Over one monitor, the new size is only a resize, which the plain
  // show lives through with its picture; over every monitor, the
  // panes change, and the shows start again.
  if (settings_.monitors != Monitors::kOne) events_.push_back({WindowEvent::Kind::kDisplayChanged});
}

}  // namespace curveshow
