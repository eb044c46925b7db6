#include "app/web/page_show.h"

#include <new>
#include <variant>

#include "app/app.h"

namespace curveshow {

PageShow::PageShow(const std::vector<std::string_view>& entries) {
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

bool PageShow::Start() {
  Stop();
  const auto backends = ChooseBackends("", plan_.target.kind, &problem_);
  if (backends.empty()) return false;
  backend_ = backends.front()->make(plan_.target, StopRequest::Never());  // a page has no signals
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

void PageShow::Stop() {
  form_.reset();
  backend_.reset();
}

PageEnd PageShow::Outcome() {
  if (!form_) return PageEnd::kByUser;
  const ShowOutcome outcome = form_->outcome();
  switch (outcome.result) {
    case StepResult::kCut: return PageEnd::kHeld;
    case StepResult::kFaulted: problem_ = DescribeFault(*outcome.fault); return PageEnd::kFaulted;
    case StepResult::kStopped: return PageEnd::kByUser;
    default: return PageEnd::kByItself;
  }
}

}  // namespace curveshow
