// The show as a resumable stepper: one call runs one loop step of the running
// scene, together with whatever comes before it (the opening clear, a scene's
// pauses, clears, resets and seed). Any loop can drive it: PlayCurves, a
// window that runs many steps per frame, or a test that stops at step N.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "show/scenes.h"
#include "show/show_state.h"
#include "show/surface.h"

namespace curveshow {

enum class StepResult {
  kStepped,  // one loop step ran; call again
  kPaused,   // a scene's set-up paused (the surface's Sleep); the rest of it comes with the next call
  kEnded,    // the show ran to its end and cleared the screen
  kStopped,  // an event handler ended the program inside the pump
  kCut,      // the last scene asked for has finished its loop
  kFaulted,  // a numeric rule faulted; nothing more is drawn
};

struct FaultReport {
  FaultKind kind;
  int scene;          // 0: while setting up, before scene 1
  std::int64_t step;  // 1-based loop step; 0: before the scene's loop
};

class CurveShow {
 public:
  // Plays scenes 1 to last_scene; with last_scene below the show's count the
  // run is cut after that scene's loop, without the closing clear.
  explicit CurveShow(Surface& surface, int last_scene = kSceneCount);

  StepResult Step();

  const ShowState& state() const { return state_; }
  int scene() const { return scene_; }  // 0 before scene 1
  std::int64_t total_steps() const { return total_steps_; }
  const std::optional<FaultReport>& fault() const { return fault_; }

 private:
  enum class Phase { kStart, kBetweenScenes, kSetUp, kInLoop, kFinished };

  StepResult Advance();
  void BeginShow();
  // Runs the scene's set-up from where it stands; true when it stopped at a
  // pause, with the rest still to run.
  bool SetUpScene(const Scene& scene);
  void TraceStep(const Scene& scene);
  void FigureStep(const Scene& scene);
  void SeedPen(const Scene& scene, const Action& seed);
  float RadiusOf(const RadiusRule& rule) const;
  StepResult Finish(StepResult result);

  Surface& surface_;
  const int last_scene_;
  ShowState state_;
  Phase phase_ = Phase::kStart;
  StepResult final_result_ = StepResult::kStepped;
  int scene_ = 0;
  std::size_t next_action_ = 0;  // of the scene's set-up
  std::int64_t step_ = 0;
  std::int64_t total_steps_ = 0;
  std::optional<FaultReport> fault_;
};

struct ShowOutcome {
  StepResult result;
  std::optional<FaultReport> fault;
};

// The show itself: clears, runs the scenes in order over one ShowState and
// ends the program after the last, unless a handler ends it first.
ShowOutcome PlayCurves(Surface& surface, int last_scene = kSceneCount);

}  // namespace curveshow
