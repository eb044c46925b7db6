// A small Win32 helper for the Windows tests, run under wine beside the
// program: it asks the window system what a user would see, and acts as a
// user or the system would.
//   win_probe form        waits for the show window; prints its style
//                         ("popup" or "overlapped", then "tool" if it has no
//                         task-bar button and "topmost" if it stays above
//                         every other window), its rectangle and inner size
//   win_probe close       asks the show window to close, as Alt+F4 or the
//                         task manager would (WM_CLOSE)
//   win_probe still       sends the show window a mouse move to where the
//                         pointer already is, as Windows does unasked
//   win_probe pointer X Y puts the pointer at (X, Y); wine learns of moves
//                         made behind its back (xdotool's) only when one
//                         of its windows is under the pointer
//   win_probe messagebox [owner|size]
//                         waits for curveshow's message box, prints its
//                         text (after its owner window's handle in decimal,
//                         0 for none, with "owner"; after "WxH+X+Y", its
//                         place on the screen, with "size") and presses OK
//   win_probe settings [owner]
//                         waits for the screensaver settings dialog and
//                         prints (after its owner's handle, with "owner")
//                         the three lists' choices, one a line; the
//                         dialog is left for the test to drive
//   win_probe minimise|restore|displaychange|screensave|powerchange
//                         minimises the show window or restores it; sends
//                         it WM_DISPLAYCHANGE as Windows does when monitors
//                         change; sends it the system's command to start
//                         the screensaver (SC_SCREENSAVE) and prints what
//                         the window answered; tells it the power status
//                         changed (WM_POWERBROADCAST), as Windows does when
//                         the mains comes or goes
//   win_probe parent W H  stands in for the screensaver settings dialog: a
//                         window whose inside is W x H, painted blue; prints
//                         its handle in decimal and where its inside starts
//                         on the screen, and when its standard input ends,
//                         destroys the window, says "destroyed" and ends
//   win_probe children HWND
//                         waits for that window to have a shown child; prints
//                         each child's title, style ("child" or not, then
//                         "visible" if it is) and rectangle in the parent's
//                         inside
//   win_probe desktop     prints the desktop window's handle in decimal
//   win_probe focus       takes the focus with a window of its own, as
//                         another program coming to the front would
//   win_probe short PATH  prints the short (8.3) form of a path that exists
//   win_probe power       prints what Windows says of the power supply:
//                         ACLineStatus, BatteryFlag and the battery
//                         saver's flag, as numbers
//   win_probe hold FILE   opens the file as a program that lets others read
//                         and write it but not remove, rename or replace
//                         it; says "held", and closes it when its standard
//                         input ends
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Waits up to thirty seconds (wine on a loaded machine can take ten to show
// a first window) for a top-level window with that title (and
// class, if given).
HWND WaitForWindow(const wchar_t* window_class, const wchar_t* title) {
  for (int i = 0; i < 600; ++i) {
    if (HWND window = FindWindowW(window_class, title)) return window;
    Sleep(50);
  }
  return nullptr;
}

std::string Narrow(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
  narrow.resize(narrow.size() - 1);
  return narrow;
}

unsigned long long Decimal(HWND window) {
  return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window));
}

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wparam, lparam);
}

// A plain top-level window of our own; its inside is width x height.
HWND MakeWindow(const wchar_t* title, int width, int height, COLORREF colour) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = ParentProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hbrBackground = CreateSolidBrush(colour);
  window_class.lpszClassName = L"win_probe";
  RegisterClassW(&window_class);
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | WS_CLIPCHILDREN;
  RECT frame{0, 0, width, height};
  AdjustWindowRect(&frame, style, FALSE);
  return CreateWindowW(L"win_probe", title, style, 100, 100, frame.right - frame.left, frame.bottom - frame.top,
                       nullptr, nullptr, window_class.hInstance, nullptr);
}

// The settings dialog's little monitor, until standard input ends.
int Parent(int width, int height) {
  const HWND parent = MakeWindow(L"preview parent", width, height, RGB(0, 0, 255));
  if (!parent) {
    std::fprintf(stderr, "win_probe: cannot make the parent window\n");
    return 1;
  }
  UpdateWindow(parent);
  POINT inside{0, 0};
  ClientToScreen(parent, &inside);
  std::printf("%llu %ld %ld\n", Decimal(parent), inside.x, inside.y);
  std::fflush(stdout);
  // A thread waits on standard input, so that this one keeps painting.
  const HANDLE waiter = CreateThread(
      nullptr, 0,
      [](void* window) -> DWORD {
        char buffer[256];
        DWORD got = 0;
        while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got > 0) {
        }
        PostMessageW(static_cast<HWND>(window), WM_CLOSE, 0, 0);  // DefWindowProc destroys it
        return 0;
      },
      parent, 0, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  std::printf("destroyed\n");
  std::fflush(stdout);
  if (waiter) CloseHandle(waiter);
  return 0;
}

int Children(HWND parent) {
  // A child is listed before CreateWindowEx has shown it, and showing waits
  // for the parent (another process) to hear of its new child.
  const auto shown = [parent] {
    const HWND child = GetWindow(parent, GW_CHILD);
    return child && (GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE);
  };
  for (int i = 0; i < 200 && !shown(); ++i) Sleep(50);
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t title[256] = L"";
    GetWindowTextW(child, title, 256);
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    std::printf("%s%s%s %ld %ld %ld %ld\n", Narrow(title).c_str(), (style & WS_CHILD) ? " child" : "",
                (style & WS_VISIBLE) ? " visible" : "", rect.left, rect.top, rect.right, rect.bottom);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc >= 2 ? argv[1] : "";
  if (command == "power") {
    SYSTEM_POWER_STATUS status{};
    if (!GetSystemPowerStatus(&status)) {
      std::fprintf(stderr, "win_probe: GetSystemPowerStatus failed\n");
      return 1;
    }
    // Reserved1 is the battery saver's flag (SystemStatusFlag in newer headers).
    std::printf("%u %u %u\n", status.ACLineStatus, status.BatteryFlag, status.Reserved1);
    return 0;
  }
  if (command == "form" || command == "close" || command == "still") {
    const HWND form = WaitForWindow(nullptr, L"Form1");
    if (!form) {
      std::fprintf(stderr, "win_probe: no window called Form1\n");
      return 1;
    }
    if (command == "close") {
      PostMessageW(form, WM_CLOSE, 0, 0);
      return 0;
    }
    if (command == "still") {
      POINT at{};
      GetCursorPos(&at);
      ScreenToClient(form, &at);
      PostMessageW(form, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
      return 0;
    }
    const LONG_PTR style = GetWindowLongPtrW(form, GWL_STYLE);
    const LONG_PTR ex_style = GetWindowLongPtrW(form, GWL_EXSTYLE);
    RECT rect{}, client{};
    GetWindowRect(form, &rect);
    GetClientRect(form, &client);
    std::printf("%s%s%s %ld %ld %ld %ld %ldx%ld\n", (style & WS_POPUP) ? "popup" : "overlapped",
                (ex_style & WS_EX_TOOLWINDOW) ? " tool" : "", (ex_style & WS_EX_TOPMOST) ? " topmost" : "", rect.left,
                rect.top, rect.right, rect.bottom, client.right, client.bottom);
    return 0;
  }
  if (command == "minimise" || command == "restore" || command == "displaychange" || command == "screensave" ||
      command == "powerchange") {
    const HWND form = WaitForWindow(nullptr, L"Form1");
    if (!form) {
      std::fprintf(stderr, "win_probe: no window called Form1\n");
      return 1;
    }
    if (command == "minimise" || command == "restore") {
      ShowWindow(form, command == "minimise" ? SW_MINIMIZE : SW_RESTORE);
    } else if (command == "powerchange") {
      SendMessageW(form, WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0);
    } else if (command == "displaychange") {
      SendMessageW(form, WM_DISPLAYCHANGE, 32,
                   MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    } else {
      std::printf("%lld\n", static_cast<long long>(SendMessageW(form, WM_SYSCOMMAND, SC_SCREENSAVE, 0)));
    }
    return 0;
  }
  if (command == "settings") {
    const HWND dialog = WaitForWindow(L"#32770", L"curveshow settings");
    if (!dialog) {
      std::fprintf(stderr, "win_probe: no curveshow settings dialog\n");
      return 1;
    }
    for (int i = 0; i < 200 && !IsWindowVisible(dialog); ++i) Sleep(50);
    if (argc == 3 && std::strcmp(argv[2], "owner") == 0) std::printf("%llu\n", Decimal(GetWindow(dialog, GW_OWNER)));
    for (int id : {101, 102, 103}) {  // speed, monitors, frame rate
      wchar_t text[256] = L"";
      GetDlgItemTextW(dialog, id, text, 256);
      std::printf("%s\n", Narrow(text).c_str());
    }
    return 0;
  }
  if (command == "messagebox") {
    const HWND box = WaitForWindow(L"#32770", L"curveshow");  // the dialog class
    if (!box) {
      std::fprintf(stderr, "win_probe: no message box called curveshow\n");
      return 1;
    }
    for (int i = 0; i < 200 && !IsWindowVisible(box); ++i) Sleep(50);  // filled in before it is shown
    const std::string what = argc == 3 ? argv[2] : "";
    if (what == "owner") std::printf("%llu\n", Decimal(GetWindow(box, GW_OWNER)));
    // The text is the box's static text, or its text field's.
    HWND text_control = GetDlgItem(box, 0xffff);
    if (!text_control) text_control = FindWindowExW(box, nullptr, L"Edit", nullptr);
    if (what == "size") {
      RECT rect{};
      GetWindowRect(box, &rect);
      std::printf("%ldx%ld+%ld+%ld\n", rect.right - rect.left, rect.bottom - rect.top, rect.left, rect.top);
    }
    wchar_t text[8192] = L"";
    // (GetWindowText does not ask a control of another program for its text.)
    SendMessageW(text_control, WM_GETTEXT, sizeof text / sizeof text[0], reinterpret_cast<LPARAM>(text));
    std::printf("%s\n", Narrow(text).c_str());
    std::fflush(stdout);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return 0;
  }
  if (command == "parent" && argc == 4) return Parent(std::atoi(argv[2]), std::atoi(argv[3]));
  if (command == "children" && argc == 3) {
    return Children(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(argv[2], nullptr, 10))));
  }
  if (command == "pointer" && argc == 4) return SetCursorPos(std::atoi(argv[2]), std::atoi(argv[3])) ? 0 : 1;
  if (command == "desktop") {
    std::printf("%llu\n", Decimal(GetDesktopWindow()));
    return 0;
  }
  if (command == "focus") {
    const HWND window = MakeWindow(L"focus", 64, 64, RGB(0, 255, 0));
    SetForegroundWindow(window);
    SetActiveWindow(window);
    MSG message;
    for (int i = 0; i < 20; ++i) {  // long enough for the other window to hear of it
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      Sleep(25);
    }
    return 0;
  }
  if (command == "short" && argc == 3) {
    wchar_t path[MAX_PATH], short_path[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, argv[2], -1, path, MAX_PATH);
    const DWORD length = GetShortPathNameW(path, short_path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 1;
    std::printf("%s\n", Narrow(short_path).c_str());
    return 0;
  }
  if (command == "hold" && argc == 3) {
    const HANDLE file = CreateFileA(argv[2], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    std::printf("held\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    CloseHandle(file);
    return 0;
  }
  std::fprintf(stderr,
               "usage: win_probe form|close|still|messagebox [owner|size]|settings [owner]|parent W H|children "
               "HWND|desktop|pointer X Y|focus|minimise|restore|displaychange|screensave|short PATH|hold FILE\n");
  return 2;
}
