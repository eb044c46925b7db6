/*
 * Keeps an entry per window with a pending and a current state; events change pending, Done copies
 * it to current, and Hidden reads only current.
 */
#include "platform/wayland/other_windows.h"

#include <algorithm>

namespace curveshow {

// Any event for an unknown window appends an entry; the returned reference lasts only until the
// next append.
OtherWindows::Entry& OtherWindows::Of(Window window) {
  const auto it =
      std::find_if(windows_.begin(), windows_.end(), [window](const Entry& e) { return e.window == window; });
  if (it != windows_.end()) return *it;
  return windows_.emplace_back(Entry{.window = window, .now = {}, .pending = {}});
}

void OtherWindows::Enter(Window window, Output output) {
  auto& outputs = Of(window).pending.outputs;
  // An output is listed once, however many Enters name it.
  if (std::find(outputs.begin(), outputs.end(), output) == outputs.end()) outputs.push_back(output);
}

void OtherWindows::Leave(Window window, Output output) { std::erase(Of(window).pending.outputs, output); }

void OtherWindows::States(Window window, std::span<const std::uint32_t> states) {
  const auto has = [states](std::uint32_t state) {
    return std::find(states.begin(), states.end(), state) != states.end();
  };
  // For example, states {kMaximized, kMinimized} give false: a minimised window hides nothing.
  Of(window).pending.hides = (has(kMaximized) || has(kFullScreen)) && !has(kMinimized);
}

void OtherWindows::Done(Window window) {
  Entry& e = Of(window);
  e.now = e.pending;
}

// Uses erase_if rather than Of, so closing an unknown window adds nothing.
void OtherWindows::Closed(Window window) {
  std::erase_if(windows_, [window](const Entry& e) { return e.window == window; });
}

void OtherWindows::OutputGone(Output output) {
  for (Entry& e : windows_) {
    // Both states lose the output, so a Done that comes later cannot bring it back.
    std::erase(e.now.outputs, output);
    std::erase(e.pending.outputs, output);
  }
}

bool OtherWindows::Hidden(Output output) const {
  return std::any_of(windows_.begin(), windows_.end(), [output](const Entry& e) {
    return e.now.hides && std::find(e.now.outputs.begin(), e.now.outputs.end(), output) != e.now.outputs.end();
  });
}

}  // namespace curveshow
