// The Windows entry point. curveshow.exe is a GUI program, so Windows gives
// it no console of its own and the full-screen show starts without a black
// box behind it. What it has to say still reaches the user: on the console
// it was started from, if any, or else in a message box when it ends.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "app/app.h"

namespace curveshow {
namespace {

// Whether a standard handle leads anywhere: a console, a file or a pipe.
bool HasDestination(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Whatever is written to standard output and error that has nowhere to go,
// gathered through a pipe for a message box. A reader thread drains the
// pipe as it fills, keeping only the start: a draw-call log sent to '-'
// with no console is hundreds of megabytes that nobody will read.
class Capture {
 public:
  static constexpr std::size_t kKept = 16 * 1024;

  bool Start() {
    int fds[2];
    if (_pipe(fds, 64 * 1024, _O_BINARY | _O_NOINHERIT) != 0) return false;
    read_fd_ = fds[0];
    write_fd_ = fds[1];
    reader_ = std::thread([this] {
      char buffer[4096];
      for (;;) {
        const int got = _read(read_fd_, buffer, sizeof buffer);
        if (got <= 0) break;
        const std::size_t room = kKept - std::min(kKept, text_.size());
        text_.append(buffer, std::min(room, static_cast<std::size_t>(got)));
      }
    });
    return true;
  }

  // Puts the stream's descriptor on the pipe.
  void Take(std::FILE* stream) {
    std::fflush(stream);
    _dup2(write_fd_, _fileno(stream));
  }

  // Closes every way into the pipe and returns what came through it.
  std::string Finish(std::FILE* taken1, std::FILE* taken2) {
    for (std::FILE* stream : {taken1, taken2}) {
      if (!stream) continue;
      std::fflush(stream);
      _close(_fileno(stream));
    }
    _close(write_fd_);
    reader_.join();
    _close(read_fd_);
    return text_;
  }

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
  std::thread reader_;
  std::string text_;
};

void ShowMessageBox(const std::string& text, int status) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  const UINT icon = status == kExitOk ? MB_ICONINFORMATION : MB_ICONERROR;
  MessageBoxW(nullptr, wide.c_str(), L"curveshow", MB_OK | icon | MB_SETFOREGROUND);
}

}  // namespace
}  // namespace curveshow

int main(int argc, char** argv) {
  using curveshow::Capture;
  const bool has_out = curveshow::HasDestination(STD_OUTPUT_HANDLE);
  const bool has_err = curveshow::HasDestination(STD_ERROR_HANDLE);
  // Started from a console without redirection: write to that console.
  const bool console = (!has_out || !has_err) && AttachConsole(ATTACH_PARENT_PROCESS);
  if (console) {
    if (!has_out) std::freopen("CONOUT$", "w", stdout);
    if (!has_err) std::freopen("CONOUT$", "w", stderr);
  }
  Capture capture;
  const bool capturing = !console && (!has_out || !has_err) && capture.Start();
  if (capturing) {
    if (!has_out) capture.Take(stdout);
    if (!has_err) capture.Take(stderr);
  }
  // The draw-call log on standard output must be the same bytes as on
  // Linux: no '\n' may become "\r\n" on the way out.
  _setmode(_fileno(stdout), _O_BINARY);

  const int status = curveshow::Main(argc, argv);

  if (capturing) {
    const std::string text = capture.Finish(has_out ? nullptr : stdout, has_err ? nullptr : stderr);
    if (!text.empty()) curveshow::ShowMessageBox(text, status);
  }
  return status;
}
