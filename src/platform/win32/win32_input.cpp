// The Win32 window's messages: clicks, keys that produce a character, the
// pointer's moves, the window closed, destroyed, painted, resized or
// minimised, the display going off, the monitors changing; and the pointer
// hidden over the window.
#include <windowsx.h>

#include <cstring>

#include "platform/win32/power_status.h"
#include "platform/win32/win32_backend.h"

namespace curveshow {

// ShowCursor keeps a count rather than a state; this keeps it on the
// asked-for side of zero whatever it was before.
void Win32Backend::ShowPointer(bool visible) {
  if (visible) {
    while (ShowCursor(TRUE) < 0) {
    }
  } else {
    while (ShowCursor(FALSE) >= 0) {
    }
  }
  pointer_visible_ = visible;
}

void Win32Backend::PollEvents(std::vector<WindowEvent>* events) {
  DispatchMessages();
  // Should a preview's parent go without its child hearing of it, or the
  // window go some other way, the show still ends rather than play to
  // nobody.
  if (!window_ || (preview_parent_ && !IsWindow(preview_parent_))) events_.push_back({WindowEvent::Kind::kClose});
  events->insert(events->end(), events_.begin(), events_.end());
  events_.clear();
}

void Win32Backend::DispatchMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);  // WM_KEYDOWN into WM_CHAR for keys that make a character
    DispatchMessageW(&message);
  }
}

LRESULT CALLBACK Win32Backend::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return self ? self->Handle(window, message, wparam, lparam) : DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Backend::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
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
    case WM_DISPLAYCHANGE: DisplayChanged(); break;
    case WM_POWERBROADCAST:
      if (wparam == PBT_APMPOWERSTATUSCHANGE) {
        if (settings_.on_battery != OnBattery::kPlay) ReadPowerStatus();
        return TRUE;
      }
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

// On battery, or saving it: Windows says so with every change of either.
void Win32Backend::ReadPowerStatus() {
  SYSTEM_POWER_STATUS status{};
  if (!GetSystemPowerStatus(&status)) return;
  // Reserved1 is the battery saver's flag (SystemStatusFlag in newer headers).
  const PowerState state = PowerStateOf(status.ACLineStatus, status.Reserved1);
  if (state == told_power_) return;
  told_power_ = state;
  events_.push_back(PowerEvent(state));
}

// Minimised or with its display off, nobody sees the window; either
// ending, it may be seen again.
void Win32Backend::ReportVisibility() {
  const bool hidden = minimised_ || display_off_;
  if (hidden == reported_hidden_) return;
  reported_hidden_ = hidden;
  events_.push_back({hidden ? WindowEvent::Kind::kHidden : WindowEvent::Kind::kShown});
}

}  // namespace curveshow
