// The web page's program: the settings from the page's address, then a show
// each time the page starts one, in the page's window backend, at the
// canvas's size. The page's loop plays it a frame at a time; once it is
// over the page asks how it ended. page.js reaches it through app/entries/page.cpp.
// Nothing the show or its set-up throws gets past it: whatever goes wrong,
// the page has a line to say.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/cli/window_plan.h"
#include "app/web/page_settings.h"
#include "platform/window_system.h"
#include "window/frm_main.h"

namespace curveshow {

// How the show that was playing ended; page.js has the names from
// app/entries/page.cpp.
enum class PageEnd {
  kByItself,  // the closing clear
  kHeld,      // on its last scene's picture (--until-scene)
  kByUser,
  kFaulted,  // problem() names the fault
};

// How a start went.
enum class PageStart {
  kPlaying,
  kFailed,  // problem() says why
  kStill,   // a still picture in place of the show (a wallpaper where motion is reduced)
};

class PageShow {
 public:
  explicit PageShow(std::span<const PageSetting> settings);
  ~PageShow();

  const PageSettings& settings() const { return settings_; }
  const std::string& problem() const { return problem_; }

  // Starts a show at the canvas's present size (ending one that plays).
  // reduced_motion: the user asked for less motion.
  PageStart Start(bool reduced_motion);
  // One frame of the show that plays: milliseconds until the next,
  // negative once it is over.
  double Frame();
  // The show and its window go; the canvas keeps what it shows.
  void Stop();
  PageEnd Outcome();

  // The figures on the screen after the settings' last scene at that size,
  // as --headless --svg writes them at that --size: the show run out of
  // sight. Empty if it cannot be made, and problem() says why.
  const std::string& Drawing(int width, int height);

 private:
  // What a show at the page's present size needs, refused if the module
  // cannot hold it; then the window and its show.
  bool SetUp(bool still);
  void Failed(std::string problem);

  PageSettings settings_;
  WindowPlan plan_;
  std::string problem_;
  std::string drawing_;
  bool faulted_ = false;  // thrown out of a frame: problem_ says what
  std::unique_ptr<WindowBackend> backend_;
  std::unique_ptr<FrmMain> form_;
};

}  // namespace curveshow
