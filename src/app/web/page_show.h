// The web page's program: the settings from the page's address, then a show
// each time the page starts one, in the page's window backend, at the
// canvas's size. The page's loop plays it a frame at a time; once it is
// over the page asks how it ended. page.js reaches it through exports.cpp.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/window_plan.h"
#include "app/web/page_settings.h"
#include "platform/window_system.h"
#include "window/frm_main.h"

namespace curveshow {

// How the show that was playing ended; page.js has the names from
// exports.cpp.
enum class PageEnd {
  kByItself,  // the closing clear
  kHeld,      // on its last scene's picture (--until-scene)
  kByUser,
  kFaulted,  // problem() names the fault
};

class PageShow {
 public:
  explicit PageShow(const std::vector<std::string_view>& entries);

  const PageSettings& settings() const { return settings_; }
  const std::string& problem() const { return problem_; }

  // Starts a show at the canvas's present size (ending one that plays);
  // false if it cannot, and problem() says why.
  bool Start();
  // The show and its window go; the canvas keeps what it shows.
  void Stop();
  PageEnd Outcome();

 private:
  PageSettings settings_;
  WindowPlan plan_;
  std::string problem_;
  std::unique_ptr<WindowBackend> backend_;
  std::unique_ptr<FrmMain> form_;
};

}  // namespace curveshow
