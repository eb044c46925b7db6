// A small Win32 helper for the Windows tests, run under wine beside the
// program: it asks the window system what a user would see, and acts as a
// user or the system would.
//   win_probe form        waits for the show window; prints its style
//                         ("popup" or "overlapped", then "tool" if it has no
//                         task-bar button), its rectangle and inner size
//   win_probe close       asks the show window to close, as Alt+F4 or the
//                         task manager would (WM_CLOSE)
//   win_probe messagebox  waits for curveshow's message box, prints its
//                         text and presses OK
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Waits up to ten seconds for a top-level window with that title (and
// class, if given).
HWND WaitForWindow(const wchar_t* window_class, const wchar_t* title) {
  for (int i = 0; i < 200; ++i) {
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

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc == 2 ? argv[1] : "";
  if (command == "form" || command == "close") {
    const HWND form = WaitForWindow(nullptr, L"Form1");
    if (!form) {
      std::fprintf(stderr, "win_probe: no window called Form1\n");
      return 1;
    }
    if (command == "close") {
      PostMessageW(form, WM_CLOSE, 0, 0);
      return 0;
    }
    const LONG_PTR style = GetWindowLongPtrW(form, GWL_STYLE);
    const LONG_PTR ex_style = GetWindowLongPtrW(form, GWL_EXSTYLE);
    RECT rect{}, client{};
    GetWindowRect(form, &rect);
    GetClientRect(form, &client);
    std::printf("%s%s %ld %ld %ld %ld %ldx%ld\n", (style & WS_POPUP) ? "popup" : "overlapped",
                (ex_style & WS_EX_TOOLWINDOW) ? " tool" : "", rect.left, rect.top, rect.right, rect.bottom,
                client.right, client.bottom);
    return 0;
  }
  if (command == "messagebox") {
    const HWND box = WaitForWindow(L"#32770", L"curveshow");  // the dialog class
    if (!box) {
      std::fprintf(stderr, "win_probe: no message box called curveshow\n");
      return 1;
    }
    wchar_t text[4096] = L"";
    GetDlgItemTextW(box, 0xffff, text, static_cast<int>(sizeof text / sizeof text[0]));  // the box's static text
    std::printf("%s\n", Narrow(text).c_str());
    std::fflush(stdout);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return 0;
  }
  std::fprintf(stderr, "usage: win_probe form|close|messagebox\n");
  return 2;
}
