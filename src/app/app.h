// The program as a whole: options, outputs, the chosen backend and the show.
// Each home's entry (app/entries/) hands its arguments to Main.
#pragma once

#include <optional>
#include <string>

#include "app/cli/exit_status.h"
#include "app/cli/options.h"
#include "show/curve_show.h"

namespace curveshow {

// What a home of the program cannot do though the command line asks for it
// soundly (Node has no window outside a page): the line to say and the
// status to end with.
struct Refusal {
  std::string message;
  int status;
};
using RefuseOptions = std::optional<Refusal> (*)(const Options& options);

// The program: the arguments as given to main, argv[0] first. refuse, if
// given, is asked once the command line is otherwise sound, before any work.
int Main(int argc, char** argv, RefuseOptions refuse = nullptr);

// Whether these arguments start one of Windows' screensaver runs: /s, /p,
// /c or /a, or a .scr file started with nothing after it.
bool RunsAsScreensaver(int argc, char** argv);

// Plays the show with no window; returns the exit status.
int RunHeadless(const Options& options);

// Plays the show in a window; returns the exit status.
int RunWindow(const Options& options);

}  // namespace curveshow
