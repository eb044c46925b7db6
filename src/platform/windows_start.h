// How a Windows build starts the program (platform/win32/windows_start.cpp):
// the program's entry (app/entries/windows.cpp) hands over its wide
// arguments and the program itself.
#pragma once

namespace curveshow {

struct WindowsProgram {
  // The program, its arguments in UTF-8, argv[0] first; returns its status.
  int (*main)(int argc, char** argv);
  // Whether a start is one of Windows' screensaver runs, which never play
  // in a second copy.
  bool (*runs_as_screensaver)(int argc, char** argv);
};

// Runs the program from wmain's arguments with its messages reaching the
// user: on the console it was started from, or in a box when it ends.
int StartOnWindows(int argc, wchar_t** wargv, const WindowsProgram& program);

}  // namespace curveshow
