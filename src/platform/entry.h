// What the entry points of every platform need from the program, which
// defines these above the platform layer.
#pragma once

namespace curveshow {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFault = 3;
inline constexpr int kExitInterrupted = 130;

// The program: the arguments as given to main, argv[0] first.
int Main(int argc, char** argv);

// Whether these arguments start one of Windows' screensaver runs: /s, /p,
// /c or /a, or a .scr file started with nothing after it.
bool RunsAsScreensaver(int argc, char** argv);

}  // namespace curveshow
