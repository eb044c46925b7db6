// How the program starts on Windows. curveshow.exe is a GUI program, so Windows gives
// it no console of its own and the full-screen show starts without a black
// box behind it. What it has to say still reaches the user: on the console
// it was started from, if any, or else in a message box when it ends.
//
// A GUI program started without redirection has no standard handles, and
// the C runtime, which sets up stdout and stderr before main, then marks
// them unusable for good. So such a start plays the show in a second copy of
// the program, started with real handles: the console's, or pipes that this
// copy reads for the message box. Windows' screensaver runs are the
// exception (see RunsAsScreensaver).
#include "platform/windows_start.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/dpi.h"
#include "platform/win32/resource.h"
#include "platform/win32/text.h"

namespace curveshow {
namespace {

// Whether a standard handle leads anywhere: a console, a file or a pipe.
bool HasDestination(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The read end of a pipe, drained by a thread as the other copy writes, so
// that it never blocks; only the start is kept. A draw-call log sent to '-'
// with no console is hundreds of megabytes that nobody will read.
class PipeReader {
 public:
  static constexpr std::size_t kKept = 16 * 1024;

  ~PipeReader() {
    if (thread_.joinable()) thread_.join();
    if (read_) CloseHandle(read_);
  }

  // Makes the pipe; *write_end is inheritable, for the other copy.
  bool Open(HANDLE* write_end) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&read_, write_end, &inherit, 0)) return false;
    SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
    thread_ = std::thread([this] {
      char buffer[4096];
      DWORD got = 0;
      while (ReadFile(read_, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        total_ += got;
        text_.append(buffer, std::min<std::size_t>(got, kKept - std::min(kKept, text_.size())));
      }
    });
    return true;
  }

  // Everything that came through, once every write end is closed; empty if
  // it was too long to be a message.
  std::string Text() {
    if (thread_.joinable()) thread_.join();
    return total_ <= kKept ? text_ : std::string();
  }

 private:
  HANDLE read_ = nullptr;
  std::thread thread_;
  std::string text_;
  std::size_t total_ = 0;
};

// The box that stands in for a console: the text in a fixed-width font, so
// that --help's columns line up, in a box sized to the text but never larger
// than most of the screen; what does not fit scrolls. (A message box grows
// with its text until its OK button falls off the screen.)
struct MessageText {
  std::wstring text;
  HFONT font = nullptr;
};

INT_PTR CALLBACK MessageProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* shown = reinterpret_cast<MessageText*>(lparam);
      const HWND edit = GetDlgItem(dialog, IDC_MESSAGE_TEXT);
      const HWND ok = GetDlgItem(dialog, IDOK);
      // As tall as the dialog's own font, which follows the display's DPI.
      LOGFONTW look{};
      GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof look, &look);
      LOGFONTW fixed{};
      fixed.lfHeight = look.lfHeight ? look.lfHeight : -13;
      fixed.lfCharSet = DEFAULT_CHARSET;
      fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      wcscpy(fixed.lfFaceName, L"Consolas");
      shown->font = CreateFontIndirectW(&fixed);
      if (shown->font) SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(shown->font), FALSE);
      SetWindowTextW(edit, shown->text.c_str());

      // The text's size in that font.
      const HDC dc = GetDC(edit);
      const HGDIOBJ old = SelectObject(dc, shown->font ? shown->font : GetStockObject(ANSI_FIXED_FONT));
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc, &metrics);
      int text_width = 0, lines = 0;
      for (std::size_t at = 0; at <= shown->text.size();) {
        std::size_t end = shown->text.find(L"\r\n", at);
        if (end == std::wstring::npos) end = shown->text.size();
        SIZE size{};
        GetTextExtentPoint32W(dc, shown->text.c_str() + at, static_cast<int>(end - at), &size);
        text_width = std::max<int>(text_width, size.cx);
        ++lines;
        at = end + 2;
      }
      SelectObject(dc, old);
      ReleaseDC(edit, dc);

      // Margins as the dialog's template has them, in pixels.
      RECT margins{7, 7, 0, 0};
      MapDialogRect(dialog, &margins);
      const int margin_x = static_cast<int>(margins.left), margin_y = static_cast<int>(margins.top);
      RECT button{};
      GetWindowRect(ok, &button);
      const int button_width = button.right - button.left, button_height = button.bottom - button.top;
      const int frame = 2 * GetSystemMetrics(SM_CXEDGE) + metrics.tmAveCharWidth;
      const int edit_width = text_width + frame + GetSystemMetrics(SM_CXVSCROLL);
      const int edit_height = lines * metrics.tmHeight + frame + GetSystemMetrics(SM_CYHSCROLL);

      // The dialog's frame around an inside of that size, cut to the work
      // area of the monitor under the pointer.
      POINT pointer{};
      GetCursorPos(&pointer);
      MONITORINFO monitor{};
      monitor.cbSize = sizeof monitor;
      GetMonitorInfoW(MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY), &monitor);
      const RECT work = monitor.rcWork;
      RECT outer{0, 0, 0, 0}, inner{};
      GetWindowRect(dialog, &outer);
      GetClientRect(dialog, &inner);
      const int chrome_x = (outer.right - outer.left) - inner.right;
      const int chrome_y = (outer.bottom - outer.top) - inner.bottom;
      const int max_width = (work.right - work.left) * 9 / 10, max_height = (work.bottom - work.top) * 9 / 10;
      const int width = std::clamp(edit_width + 2 * margin_x + chrome_x, 3 * button_width, max_width);
      const int height = std::min(edit_height + 3 * margin_y + button_height + chrome_y, max_height);
      const int inside_width = width - chrome_x, inside_height = height - chrome_y;
      MoveWindow(edit, margin_x, margin_y, inside_width - 2 * margin_x, inside_height - 3 * margin_y - button_height,
                 FALSE);
      MoveWindow(ok, inside_width - margin_x - button_width, inside_height - margin_y - button_height, button_width,
                 button_height, FALSE);
      MoveWindow(dialog, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height, FALSE);
      SetForegroundWindow(dialog);
      SetFocus(ok);  // Enter or Esc dismisses it at once
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      break;
    default: break;
  }
  return FALSE;
}

void ShowMessageBox(std::string text, DWORD status) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::string lines;  // an edit control breaks lines at "\r\n" only
  for (char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  MessageText shown{Widen(lines)};
  if (DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MESSAGE), nullptr, MessageProc,
                      reinterpret_cast<LPARAM>(&shown)) <= 0) {
    // Without the box, the system's own, however tall.
    MessageBoxW(nullptr, shown.text.c_str(), L"curveshow",
                MB_OK | (status == 0 ? MB_ICONINFORMATION : MB_ICONERROR) | MB_SETFOREGROUND);
  }
  if (shown.font) DeleteObject(shown.font);
}

// An inheritable copy of one of this copy's standard handles, or null.
HANDLE InheritableStdHandle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  HANDLE copy = nullptr;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return copy;
}

// Plays the show in a second copy of this program whose standard output
// and error lead to the console or to pipes; returns its exit status.
bool RunSecondCopy(DWORD* status) {
  const bool console = AttachConsole(ATTACH_PARENT_PROCESS);

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  PipeReader out_pipe, err_pipe;
  HANDLE handles[3] = {InheritableStdHandle(STD_INPUT_HANDLE), nullptr, nullptr};
  PipeReader* readers[3] = {nullptr, &out_pipe, &err_pipe};
  const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int i = 1; i < 3; ++i) {
    if (HasDestination(which[i])) {
      handles[i] = InheritableStdHandle(which[i]);
    } else if (console) {
      handles[i] = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);
      if (handles[i] == INVALID_HANDLE_VALUE) handles[i] = nullptr;
    } else if (!readers[i]->Open(&handles[i])) {
      handles[i] = nullptr;
    }
  }

  // Without both, the other copy would start a third, and so on.
  if (!handles[1] || !handles[2]) {
    for (HANDLE handle : handles) {
      if (handle) CloseHandle(handle);
    }
    return false;
  }

  STARTUPINFOW startup{};
  GetStartupInfoW(&startup);  // how the user asked for the window to be shown
  // A C runtime's own record of inherited descriptors would take precedence
  // over the handles below in the other copy's runtime.
  startup.cbReserved2 = 0;
  startup.lpReserved2 = nullptr;
  startup.dwFlags |= STARTF_USESTDHANDLES;
  startup.hStdInput = handles[0];
  startup.hStdOutput = handles[1];
  startup.hStdError = handles[2];
  wchar_t path[MAX_PATH * 4];
  const DWORD path_length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  std::wstring command_line = GetCommandLineW();
  PROCESS_INFORMATION process{};
  const bool started = path_length > 0 && path_length < std::size(path) &&
                       CreateProcessW(path, command_line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                                      nullptr, &startup, &process);
  for (HANDLE handle : handles) {
    if (handle) CloseHandle(handle);  // the pipes end when the other copy ends
  }
  if (!started) return false;
  // Ctrl-C at the console is for the copy that plays; this one waits for it.
  // (Set only now: a process started afterwards would inherit the deafness.)
  if (console) SetConsoleCtrlHandler(nullptr, TRUE);

  // The other copy goes when this one does, even if this one is ended by
  // force; and it may take the foreground that the user gave this one.
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    AssignProcessToJobObject(job, process.hProcess);
  }
  AllowSetForegroundWindow(process.dwProcessId);
  ResumeThread(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (job) CloseHandle(job);

  // Errors first; what went to standard output (--help, --version) after.
  std::string text = err_pipe.Text();
  const std::string out = out_pipe.Text();
  if (!out.empty()) text += (text.empty() ? "" : "\n") + out;
  if (!text.empty()) {
    BecomeDpiAware();
    ShowMessageBox(text, *status);
  }
  return true;
}

}  // namespace

// The arguments are taken as UTF-8.
int StartOnWindows(int argc, wchar_t** wargv, const WindowsProgram& program) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(Narrow(wargv[i]));
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  char** argv = pointers.data();
  if ((!HasDestination(STD_OUTPUT_HANDLE) || !HasDestination(STD_ERROR_HANDLE)) &&
      !program.runs_as_screensaver(argc, argv)) {
    DWORD status = 0;  // the other copy's, once it has run
    if (RunSecondCopy(&status)) return static_cast<int>(status);
    // No second copy could be had: play here, with nowhere to write to.
  }
  // The draw-call log on standard output must be the same bytes as on
  // Linux: no '\n' may become "\r\n" on the way out. (A screensaver may
  // have no standard output at all.)
  if (HasDestination(STD_OUTPUT_HANDLE)) _setmode(_fileno(stdout), _O_BINARY);
  return program.main(argc, argv);
}

}  // namespace curveshow
