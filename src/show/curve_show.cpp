#include "show/curve_show.h"

#include <cmath>
#include <iterator>

#include "show/trig.h"

namespace curveshow {
namespace {

// The ramp climbs from black to nearly white as t runs to 5000; it is taken
// with the t of each step, before the step's addition.
Colour RampColour(float t) { return static_cast<Colour>(ToInt32(static_cast<double>(t) / 5000 * 16777215)); }

// A gradient component: 55 at the left or top edge of the drawing area's
// centre line, 255 at the centre, more beyond it (where Rgb saturates).
std::int16_t Gradient(std::int32_t v, std::int16_t centre) { return ToInt16(Divide(v, centre) * 200 + 55); }

}  // namespace

CurveShow::CurveShow(Surface& surface, int last_scene) : surface_(surface), last_scene_(last_scene) {}

StepResult CurveShow::Step() {
  try {
    return Advance();
  } catch (const ShowFault& f) {
    fault_ = FaultReport{f.kind, scene_, step_};
    surface_.ShowFaulted(f.kind);
    return Finish(StepResult::kFaulted);
  }
}

StepResult CurveShow::Finish(StepResult result) {
  phase_ = Phase::kFinished;
  final_result_ = result;
  return result;
}

StepResult CurveShow::Advance() {
  const auto scenes = ShowScenes();
  for (;;) {
    switch (phase_) {
      case Phase::kStart:
        BeginShow();
        phase_ = Phase::kBetweenScenes;
        break;

      case Phase::kBetweenScenes:
        if (scene_ == last_scene_ && last_scene_ < kSceneCount) return Finish(StepResult::kCut);
        if (scene_ == kSceneCount) {
          surface_.Cls();
          surface_.ShowEnded();
          return Finish(StepResult::kEnded);
        }
        ++scene_;
        step_ = 0;
        surface_.SceneStarting(scene_);
        next_action_ = 0;
        phase_ = Phase::kSetUp;
        break;

      case Phase::kSetUp:
        // A window that cannot block sees a pause out before the rest of the
        // scene's set-up, and the loop's first pump finds whatever the user
        // did meanwhile.
        if (SetUpScene(scenes[scene_ - 1])) return StepResult::kPaused;
        state_.t = scenes[scene_ - 1].loop.start;
        phase_ = Phase::kInLoop;
        break;

      case Phase::kInLoop: {
        const Scene& scene = scenes[scene_ - 1];
        const SceneLoop& loop = scene.loop;
        const bool more = loop.step >= 0 ? state_.t <= loop.end : state_.t >= loop.end;
        if (!more) {
          // t keeps the value that failed the test; the next scene starts from it.
          phase_ = Phase::kBetweenScenes;
          surface_.SceneFinished(scene_);
          break;
        }
        ++step_;
        ++total_steps_;
        if (!surface_.DoEvents()) return Finish(StepResult::kStopped);
        if (scene.kind == SceneKind::kTrace) {
          TraceStep(scene);
        } else {
          FigureStep(scene);
        }
        // A single-precision sum, rounded ties to even: t does not advance by
        // exactly the step, so a scene's step count comes only from running it.
        state_.t = state_.t + loop.step;
        return StepResult::kStepped;
      }

      case Phase::kFinished: return final_result_;
    }
  }
}

void CurveShow::BeginShow() {
  surface_.Cls();
  const float width = surface_.ScaleWidth();
  const float height = surface_.ScaleHeight();
  state_.CenterX = ToInt16(static_cast<double>(width) / 2);
  state_.CenterY = ToInt16(static_cast<double>(height) / 2);
}

float CurveShow::RadiusOf(const RadiusRule& rule) const {
  double base = 0;
  switch (rule.from) {
    case RadiusRule::From::kZero: return 0;
    case RadiusRule::From::kCenterX: base = state_.CenterX; break;
    case RadiusRule::From::kCenterY: base = state_.CenterY; break;
  }
  return ToSingle(rule.op == RadiusRule::Op::kDivide ? base / rule.operand : base * rule.operand);
}

bool CurveShow::SetUpScene(const Scene& scene) {
  while (next_action_ < std::size(scene.before)) {
    const Action& action = scene.before[next_action_++];
    switch (action.kind) {
      case Action::Kind::kNone: break;
      case Action::Kind::kPause: surface_.Sleep(action.milliseconds); return true;
      case Action::Kind::kClear: surface_.Cls(); break;
      case Action::Kind::kSetDrift: state_.Drift = static_cast<float>(action.value); break;
      case Action::Kind::kSetOuterR: state_.OuterR = RadiusOf(action.radius); break;
      case Action::Kind::kSetInnerR: state_.InnerR = RadiusOf(action.radius); break;
      case Action::Kind::kSeed: SeedPen(scene, action); break;
    }
  }
  return false;
}

void CurveShow::SeedPen(const Scene& scene, const Action& seed) {
  ShowState& s = state_;
  if (seed.seed == SeedRule::kCentre) {
    s.Pen[0] = s.CenterX;
    s.Pen[1] = s.CenterY;
    return;
  }
  double tau = 0;    // main angle
  double theta = 0;  // epicycle angle
  if (seed.seed == SeedRule::kCurrent) {
    tau = theta = s.t;
  } else if (seed.seed == SeedRule::kDrift) {
    tau = s.t;
    theta = static_cast<double>(s.t) + static_cast<double>(s.Drift);
  }
  const double r = s.InnerR;
  const double R = s.OuterR;
  const double ms = seed.seed_frequency;
  const std::int32_t sx = ToInt32(s.CenterX + (r * Cos(ms * theta) + R * Cos(scene.f * tau)));
  const std::int32_t sy = ToInt32(s.CenterY + (r * Sin(ms * theta) + R * Sin(scene.f * tau)));
  s.Pen[0] = NarrowToInt16(sx);
  s.Pen[1] = NarrowToInt16(sy);
}

void CurveShow::TraceStep(const Scene& scene) {
  ShowState& s = state_;
  const Drifts& d = scene.drifts;
  if (d.outer_r != 0) s.OuterR = AddDrift(s.OuterR, d.outer_r);
  if (d.inner_r != 0) s.InnerR = AddDrift(s.InnerR, d.inner_r);
  if (d.drift != 0) s.Drift = AddDrift(s.Drift, d.drift);

  const double t = s.t;
  const double lagged = t + static_cast<double>(s.Drift);
  const double r = s.InnerR;
  const double R = s.OuterR;
  // The main circle's angle and the epicycle's, worked side by side. Where
  // the epicycle's y turns at the opposite of x's frequency, its angle is
  // the negated one and its sine, sine being odd to the bit, the negated
  // sine.
  const auto [epicycle, main] = SinCos(scene.mx * lagged, scene.f * t);
  double epicycle_sin = epicycle.sin;
  if (scene.my == -scene.mx) {
    epicycle_sin = -epicycle.sin;
  } else if (scene.my != scene.mx) {
    epicycle_sin = Sin(scene.my * lagged);
  }
  s.x = ToInt32(s.CenterX + (r * epicycle.cos + R * main.cos));
  s.y = ToInt32(s.CenterY + (r * epicycle_sin + R * main.sin));

  const Colour colour = scene.colour.kind == ColourRule::Kind::kRamp ? RampColour(s.t) : scene.colour.value;
  surface_.Line(s.Pen[0], s.Pen[1], s.x, s.y, colour);
  s.Pen[0] = NarrowToInt16(s.x);
  s.Pen[1] = NarrowToInt16(s.y);
}

void CurveShow::FigureStep(const Scene& scene) {
  ShowState& s = state_;
  const double t = s.t;
  const double R = s.OuterR;
  // Four angles, two at a time.
  const auto [ax, bx] = SinCos(scene.a * t, 3.005 * t);
  const auto [ay, by] = SinCos(2.005 * t, 2 * t);
  s.x = ToInt32(s.CenterX + (ax.cos + bx.sin) * R);
  s.y = ToInt32(s.CenterY + (ay.cos - by.sin) * R);

  Colour colour = scene.colour.value;
  switch (scene.colour.kind) {
    case ColourRule::Kind::kFixed:
    case ColourRule::Kind::kRamp: break;
    case ColourRule::Kind::kGreenBlue: {
      const std::int16_t u = Gradient(s.x, s.CenterX);
      colour = Rgb(0, u, Gradient(s.y, s.CenterY));
      break;
    }
    case ColourRule::Kind::kRedGreen: {
      const std::int16_t u = Gradient(s.x, s.CenterX);
      colour = Rgb(u, Gradient(s.y, s.CenterY), 0);
      break;
    }
    case ColourRule::Kind::kRedBlue: {
      const std::int16_t u = Gradient(s.x, s.CenterX);
      colour = Rgb(u, 0, Gradient(s.y, s.CenterY));
      break;
    }
  }
  surface_.SetPixel(s.x, s.y, colour);
}

ShowOutcome PlayCurves(Surface& surface, int last_scene) {
  CurveShow show(surface, last_scene);
  StepResult result;
  do {
    result = show.Step();
  } while (result == StepResult::kStepped || result == StepResult::kPaused);
  return {result, show.fault()};
}

}  // namespace curveshow
