// The web page's program, called from page.js: the settings from the page's
// address, then a show each time the page starts one, in the page's window
// backend, at the canvas's size. The page's loop plays it a frame at a time;
// once it is over the page asks how it ended.
#include <memory>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "app/app.h"
#include "app/cli/window_plan.h"
#include "app/web/page_settings.h"
#include "platform/window_system.h"
#include "window/frm_main.h"

namespace curveshow {
namespace {

class PageShow {
 public:
  explicit PageShow(const std::vector<std::string_view>& entries) {
    auto parsed = ParsePageSettings(entries);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
      problem_ = error->message;
      return;
    }
    settings_ = std::get<PageSettings>(parsed);
    const auto planned = PlanWindow(settings_.options, "");
    if (const auto* error = std::get_if<UsageError>(&planned)) {
      problem_ = error->message;
      return;
    }
    plan_ = std::get<WindowPlan>(planned);
  }

  const PageSettings& settings() const { return settings_; }
  const std::string& problem() const { return problem_; }

  bool Start() {
    Stop();
    const auto backends = ChooseBackends("", plan_.target.kind, &problem_);
    if (backends.empty()) return false;
    backend_ = backends.front()->make(plan_.target);
    form_ = std::make_unique<FrmMain>(*backend_, plan_.settings, settings_.options.speed, plan_.mode);
    if (settings_.options.fps) form_->ShowFrameRate();
    if (!form_->Create(&problem_)) {
      Stop();
      return false;
    }
    try {
      form_->Load({}, settings_.options.until_scene);
    } catch (const std::bad_alloc&) {
      int width = 0, height = 0;
      backend_->DrawingSize(&width, &height);
      problem_ = "not enough memory for " + std::to_string(width) + "x" + std::to_string(height) + " pictures";
      Stop();
      return false;
    }
    backend_->Run(*form_);
    return true;
  }

  // The show and its window go; the canvas keeps what it shows.
  void Stop() {
    form_.reset();
    backend_.reset();
  }

  // How the show that was playing ended: 0 by itself (the closing clear),
  // 1 on its last scene's picture (--until-scene), 2 by its user, 3 by a
  // fault, which problem() then names.
  int Outcome() {
    if (!form_) return 2;
    const ShowOutcome outcome = form_->outcome();
    switch (outcome.result) {
      case StepResult::kCut: return 1;
      case StepResult::kFaulted: problem_ = DescribeFault(*outcome.fault); return 3;
      case StepResult::kStopped: return 2;
      default: return 0;
    }
  }

 private:
  PageSettings settings_;
  WindowPlan plan_;
  std::string problem_;
  std::unique_ptr<WindowBackend> backend_;
  std::unique_ptr<FrmMain> form_;
};

}  // namespace
}  // namespace curveshow

using curveshow::PageShow;

// The page's entry points (exported by cmake/web.cmake).
extern "C" {

// The page's settings, each "name=value" or a bare "name"; never null.
PageShow* curveshow_page_new(int argc, char** argv) {
  return new PageShow(std::vector<std::string_view>(argv, argv + argc));
}

// What is wrong with the settings, or how the show faulted; empty if nothing.
const char* curveshow_page_problem(PageShow* show) { return show->problem().c_str(); }

const char* curveshow_page_help() {
  static const std::string help = curveshow::PageSettingsHelp();
  return help.c_str();
}

int curveshow_page_autoplay(PageShow* show) { return show->settings().autoplay ? 1 : 0; }
int curveshow_page_width(PageShow* show) { return show->settings().size ? show->settings().size->width : 0; }
int curveshow_page_height(PageShow* show) { return show->settings().size ? show->settings().size->height : 0; }

// Starts a show at the canvas's present size (ending one that plays); 0 if
// it plays, 1 if it cannot, and problem() says why.
int curveshow_page_start(PageShow* show) { return show->Start() ? 0 : 1; }
int curveshow_page_outcome(PageShow* show) { return show->Outcome(); }
void curveshow_page_stop(PageShow* show) { show->Stop(); }

}  // extern "C"
