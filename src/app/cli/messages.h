// What the program says about what it was given: values quoted on one line,
// whatever bytes they hold.
#pragma once

#include <string>
#include <string_view>

#include "show/curve_show.h"

namespace curveshow {

// A command line the program will not run, and why ("--size goes with
// --headless"); it ends with status 2.
struct UsageError {
  std::string message;
};

// A value as a message shows it: in quotes, on one line, with control
// characters written as escapes (\n, \t, \x1b...) so that nothing the user
// typed can move the cursor or colour the terminal.
std::string Quoted(std::string_view value);

// Control characters in a message written as escapes, as Quoted does.
std::string EscapeControls(std::string_view text);

// A byte as two lowercase hex digits, as the escapes above write it.
void AppendHexByte(std::string* out, unsigned char byte);

// A fault of the show's arithmetic in one line, naming the scene and the
// step: "run-time fault in scene 4, step 1200: overflow".
std::string DescribeFault(const FaultReport& fault);

// Prints one clear line on stderr: "curveshow: <message>".
void Complain(const std::string& message);

}  // namespace curveshow
