// Other programs' windows, as a compositor tells of them (Wayland's foreign
// toplevels): each window's outputs and states arrive one event at a time
// and hold from the window's next done, so a window is never seen half
// changed. Plain data, apart from the protocol, so that tests reach it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace curveshow {

class OtherWindows {
 public:
  // The protocol's objects, known only by their addresses here.
  using Window = const void*;
  using Output = const void*;

  // The protocol's state values.
  static constexpr std::uint32_t kMaximized = 0, kMinimized = 1, kFullScreen = 3;

  void Enter(Window window, Output output);
  void Leave(Window window, Output output);
  // The window's whole list of states, replacing the last.
  void States(Window window, std::span<const std::uint32_t> states);
  void Done(Window window);
  void Closed(Window window);
  // The output went: no window is on it any more.
  void OutputGone(Output output);

  // Whether a maximised or full-screen window that is not minimised is on
  // the output: little or nothing of what lies under it shows.
  bool Hidden(Output output) const;

 private:
  struct Told {
    std::vector<Output> outputs;
    bool hides = false;
  };
  struct Entry {
    Window window;
    Told now, pending;
  };
  Entry& Of(Window window);

  std::vector<Entry> windows_;
};

}  // namespace curveshow
