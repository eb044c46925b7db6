/*
 * Parses the page's settings and plans the window once, then runs shows when asked. Start checks
 * memory, sets up the backend and main form, and either hands the form to the backend's loop or
 * draws one still picture and stops. Frame drives one step through PageFrame and turns anything
 * thrown into a fault, and Outcome reads how the form's show ended. Each failure in Start and
 * Frame goes through Failed, which records problem_, sets faulted_ and drops form_ and then
 * backend_. Drawing runs the show out of sight through a tracer and returns its marks as SVG text.
 */
#include "app/web/page_show.h"

#include <cstdint>
#include <exception>
#include <new>
#include <stdexcept>
#include <variant>

#include "app/app.h"
#include "platform/web_page.h"
#include "render/canvas.h"
#include "render/headless_surface.h"
#include "render/plot.h"
#include "render/plot_svg.h"
#include "render/plot_tracer.h"

namespace curveshow {
namespace {

// A wallpaper's still picture: the first scene's last, drawn at once.
constexpr int kStillScene = 1;

std::string TooLarge(int width, int height) {
  return "a drawing area of " + std::to_string(width) + "x" + std::to_string(height) +
         " device pixels is more than the page can hold";
}

}  // namespace

// On a bad setting or plan, only problem_ is filled and the constructor returns early, leaving
// plan_ at its default.
PageShow::PageShow(std::span<const PageSetting> settings) {
  auto parsed = ParsePageSettings(settings);
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    problem_ = error->message;
    return;
  }
  settings_ = std::get<PageSettings>(parsed);
  // A wallpaper plays forever, and so never keeps the screen awake.
  if (settings_.wallpaper) settings_.options.loop = true;
  const auto planned = PlanWindow(settings_.options, "");
  if (const auto* error = std::get_if<UsageError>(&planned)) {
    problem_ = error->message;
    return;
  }
  plan_ = std::get<WindowPlan>(planned);
  // Set after PlanWindow, so the page's battery rule, which depends on wallpaper, replaces
  // whatever the plan chose.
  plan_.settings.on_battery = OnBatteryFor(settings_.options, settings_.wallpaper);
}

PageShow::~PageShow() { Stop(); }

PageStart PageShow::Start(bool reduced_motion) {
  // The old show releases its window before a new one is made, and problem_ and faulted_ are
  // cleared so that Outcome and problem() speak of this start only.
  Stop();
  problem_.clear();
  faulted_ = false;
  const bool still = settings_.wallpaper && reduced_motion;
  int width = 0, height = 0;
  try {
    // Whether the module can hold the show at this size, counted in 64 bits
    // (a drawing area's bytes overflow WebAssembly's size_t), before
    // anything is allocated.
    PageDrawingArea(&width, &height);
    // The extra Colour per pixel is counted only when a frame rate is shown and the picture is not
    // a still. For example, 1920x1080 is 2,073,600 pixels, each costing kPageWindowBytesPerPixel
    // plus that.
    const std::uint64_t picture = settings_.options.fps && !still ? sizeof(Colour) : 0;  // apart from the window's
    const std::uint64_t bytes =
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * (kPageWindowBytesPerPixel + picture);
    if (bytes > PageMemoryLeft()) {
      Failed(TooLarge(width, height));
      return PageStart::kFailed;
    }
    // SetUp's callees write problem_; Stop rather than Failed is used here, so faulted_ stays
    // false.
    if (!SetUp(still)) {
      Stop();
      return PageStart::kFailed;
    }
    if (still) {
      // The scene played out of sight, its last picture presented once.
      Canvas canvas(width, height, backend_->Image().pixels, PixelOrder::kRedHigh);
      HeadlessSurface surface(width, height, &canvas);
      const ShowOutcome outcome = PlayCurves(surface, kStillScene);
      if (outcome.fault) {
        Failed(DescribeFault(*outcome.fault));
        return PageStart::kFailed;
      }
      canvas.pixels();  // everything drawn
      const Rect whole{0, 0, width, height};
      backend_->Present({&whole, 1});
      // Nothing keeps running after the still: the canvas holds the presented picture.
      Stop();
      return PageStart::kStill;
    }
    backend_->Run(*form_);
    return PageStart::kPlaying;
  } catch (const std::bad_alloc&) {
    Failed(TooLarge(width, height));
  } catch (const std::length_error&) {
    Failed(TooLarge(width, height));
  } catch (const std::exception& error) {
    Failed(std::string("the show could not start: ") + error.what());
  } catch (...) {
    Failed("the show could not start");
  }
  return PageStart::kFailed;
}

bool PageShow::SetUp(bool still) {
  const auto backends = ChooseBackends("", plan_.target.kind, &problem_);
  if (backends.empty()) return false;
  // The first backend ChooseBackends returns is taken.
  backend_ = backends.front()->make(plan_.target, StopRequest::Never());  // a page has no signals
  if (still) {
    if (!backend_->Create(plan_.settings, &problem_)) return false;
    backend_->Show();
    return true;
  }
  // The form is given *backend_, and Stop resets form_ before backend_.
  form_ = std::make_unique<FrmMain>(*backend_, plan_.settings, settings_.options.speed, plan_.mode);
  if (settings_.options.fps) form_->ShowFrameRate();
  if (!form_->Create(&problem_)) return false;
  // Loading stops at until_scene, the scene the --until-scene option names.
  form_->Load({}, settings_.options.until_scene);
  return true;
}

double PageShow::Frame() {
  try {
    return PageFrame(backend_.get());
  } catch (const std::bad_alloc&) {
    int width = 0, height = 0;
    // The size in the message is the backend's drawing size at the moment of the failure.
    backend_->DrawingSize(&width, &height);
    Failed(TooLarge(width, height));
  } catch (const std::exception& error) {
    Failed(std::string("the show stopped: ") + error.what());
  } catch (...) {
    Failed("the show stopped");
  }
  // After any failure Failed has already stopped the show, so -1 tells the page's loop it is over.
  return -1;
}

void PageShow::Failed(std::string problem) {
  problem_ = std::move(problem);
  faulted_ = true;
  Stop();
}

void PageShow::Stop() {
  form_.reset();
  backend_.reset();
}

// faulted_ is checked first, since Failed has already dropped the form; with no form left (stopped
// or a still picture) the end counts as by the user.
PageEnd PageShow::Outcome() {
  if (faulted_) return PageEnd::kFaulted;
  if (!form_) return PageEnd::kByUser;
  const ShowOutcome outcome = form_->outcome();
  switch (outcome.result) {
    case StepResult::kCut: return PageEnd::kHeld;
    case StepResult::kFaulted: problem_ = DescribeFault(*outcome.fault); return PageEnd::kFaulted;
    case StepResult::kStopped: return PageEnd::kByUser;
    default: return PageEnd::kByItself;
  }
}

const std::string& PageShow::Drawing(int width, int height) {
  drawing_.clear();
  problem_.clear();
  try {
    const int last = settings_.options.until_scene;
    HeadlessSurface surface(width, height, nullptr);
    // The tracer records the marks of scenes 1 through last, the setting's final scene.
    PlotTracer tracer(surface, 1, last);
    const ShowOutcome outcome = PlayCurves(tracer, last);
    // A show that faults is drawn as it stood, as the command line's is.
    if (outcome.fault) problem_ = DescribeFault(*outcome.fault);
    drawing_ = PlotSvg(MakePlot(tracer.marks(), width, height, PlotSettings{}));
  } catch (const std::bad_alloc&) {
    drawing_.clear();
    // Only an allocation failure is caught here; the drawing is then empty and problem_ names the
    // size.
    problem_ = "not enough memory for the drawing at " + std::to_string(width) + "x" + std::to_string(height);
  }
  return drawing_;
}

}  // namespace curveshow
