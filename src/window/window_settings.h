// How the show's window is placed and what it listens to.
#pragma once

#include <cstdint>

namespace curveshow {

// Full screen means a borderless window covering the screen (every monitor
// with all_screens), with no task-bar button; otherwise an ordinary window of
// that inner size. A foreign window is one that already exists, such as a
// screensaver daemon's: the show draws into it and leaves its input and
// pointer alone.
struct WindowSettings {
  const char* caption = "Form1";
  bool full_screen = true;
  int width = 0;  // inner size when not full screen
  int height = 0;
  bool all_screens = false;
  bool foreign = false;
  std::uint64_t foreign_window = 0;  // 0: the root window
  // As a Windows screensaver: a real move of the mouse, or the window losing
  // the focus, ends the show as a click does.
  bool screensaver = false;
  // The screensaver's preview: a child window filling this parent window,
  // which takes no input and ends when its parent goes away.
  std::uint64_t preview_parent = 0;
};

enum class ShowMode {
  kOnce,     // the show: ends by a click or a character key, or by itself
  kForever,  // a screensaver: starts again after the end and on a resize
};

}  // namespace curveshow
