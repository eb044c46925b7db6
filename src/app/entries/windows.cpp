// The Windows entry: wmain, whose arguments are as typed, in wide
// characters (main's would come in the system's code page, in which a name
// outside it has already become question marks).
#include "app/app.h"
#include "platform/windows_start.h"

int wmain(int argc, wchar_t** wargv) {
  const auto program = [](int count, char** argv) { return curveshow::Main(count, argv); };
  return curveshow::StartOnWindows(argc, wargv, {program, curveshow::RunsAsScreensaver});
}
