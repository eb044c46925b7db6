// Other programs' windows as a Wayland compositor tells of them: which
// outputs a wallpaper stands still on.
#include "platform/wayland/other_windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace curveshow {
namespace {

// Stand-ins for the protocol's objects: only their addresses count.
const int kWindowA = 1, kWindowB = 2, kOutputA = 3, kOutputB = 4;

// The states a window reports and whether its output should then count as hidden.
struct StatesCase {
  const char* name;
  std::vector<std::uint32_t> states;
  bool hidden;
};

TEST(OtherWindows, AMaximisedOrFullScreenWindowNotMinimisedHidesItsOutputAlone) {
  // State values that OtherWindows does not name; an unknown one must be ignored, not refused.
  constexpr std::uint32_t kActivated = 2, kUnknown = 9;
  const StatesCase cases[] = {
      {"maximised", {OtherWindows::kMaximized}, true},
      {"full screen and focused", {kActivated, OtherWindows::kFullScreen}, true},
      {"maximised and minimised", {OtherWindows::kMaximized, OtherWindows::kMinimized}, false},
      {"full screen and minimised", {OtherWindows::kMinimized, OtherWindows::kFullScreen}, false},
      {"focused alone", {kActivated}, false},
      {"no state", {}, false},
      {"a state of a later version", {kUnknown}, false},
  };
  // Each case starts from an empty OtherWindows, so no state carries over between cases.
  for (const auto& c : cases) {
    OtherWindows windows;
    windows.Enter(&kWindowA, &kOutputA);
    windows.States(&kWindowA, c.states);
    windows.Done(&kWindowA);
    EXPECT_EQ(windows.Hidden(&kOutputA), c.hidden) << c.name;
    // A window hides only the outputs it has entered.
    EXPECT_FALSE(windows.Hidden(&kOutputB)) << c.name << ": an output the window is not on";
  }
}

TEST(OtherWindows, WhatIsToldHoldsFromTheWindowsNextDone) {
  OtherWindows windows;
  const std::uint32_t maximized[] = {OtherWindows::kMaximized};
  windows.Enter(&kWindowA, &kOutputA);
  windows.States(&kWindowA, maximized);
  // States are held until Done, so the window does not hide its output yet.
  EXPECT_FALSE(windows.Hidden(&kOutputA)) << "before done";
  windows.Done(&kWindowA);
  EXPECT_TRUE(windows.Hidden(&kOutputA));
  // moved to the other output: both told, then done
  windows.Leave(&kWindowA, &kOutputA);
  // Leaving an output also waits for Done before it takes effect.
  EXPECT_TRUE(windows.Hidden(&kOutputA)) << "left, before done";
  windows.Enter(&kWindowA, &kOutputB);
  windows.Done(&kWindowA);
  EXPECT_FALSE(windows.Hidden(&kOutputA));
  EXPECT_TRUE(windows.Hidden(&kOutputB));
  // un-maximised
  windows.States(&kWindowA, {});
  windows.Done(&kWindowA);
  EXPECT_FALSE(windows.Hidden(&kOutputB));
}

TEST(OtherWindows, AnOutputStaysHiddenUntilItsLastLargeWindowClosesOrItGoes) {
  OtherWindows windows;
  const std::uint32_t maximized[] = {OtherWindows::kMaximized};
  const std::uint32_t full_screen[] = {OtherWindows::kFullScreen};
  windows.Enter(&kWindowA, &kOutputA);
  windows.States(&kWindowA, maximized);
  windows.Done(&kWindowA);
  windows.Enter(&kWindowB, &kOutputA);
  windows.Enter(&kWindowB, &kOutputB);
  windows.States(&kWindowB, full_screen);
  windows.Done(&kWindowB);
  windows.Closed(&kWindowA);
  // Window B entered output A too and is still full screen, so closing A leaves the output hidden.
  EXPECT_TRUE(windows.Hidden(&kOutputA)) << "the other window is still on it";
  windows.OutputGone(&kOutputA);
  // OutputGone forgets the output completely, so a later output at the same address starts
  // unhidden.
  EXPECT_FALSE(windows.Hidden(&kOutputA)) << "an output that went, whose address comes again";
  EXPECT_TRUE(windows.Hidden(&kOutputB));
  windows.Closed(&kWindowB);
  EXPECT_FALSE(windows.Hidden(&kOutputB));
  // Closing an unknown window changes nothing.
  windows.Closed(&kWindowB);  // told twice: nothing to forget
  EXPECT_FALSE(windows.Hidden(&kOutputB));
}

}  // namespace
}  // namespace curveshow
