// The twenty scenes of the show as records, in the order they play.
#pragma once

#include <span>

#include "show/colour.h"

namespace curveshow {

enum class SceneKind { kTrace, kFigure };

// A radius derived from a centre coordinate, computed in double precision
// from the integer and rounded once to single.
struct RadiusRule {
  enum class From { kZero, kCenterX, kCenterY } from = From::kZero;
  enum class Op { kDivide, kMultiply } op = Op::kDivide;
  double operand = 1;
};
constexpr RadiusRule Zero() { return {}; }
constexpr RadiusRule CxOver(double d) { return {RadiusRule::From::kCenterX, RadiusRule::Op::kDivide, d}; }
constexpr RadiusRule CxTimes(double m) { return {RadiusRule::From::kCenterX, RadiusRule::Op::kMultiply, m}; }
constexpr RadiusRule CyOver(double d) { return {RadiusRule::From::kCenterY, RadiusRule::Op::kDivide, d}; }

// How a trace places the pen before its loop.
enum class SeedRule {
  kCurrent,  // both angles are the t the previous scene left
  kDrift,    // main angle t, epicycle angle t + k
  kOrigin,   // both angles 0
  kCentre,   // the pen goes to the centre
};

// One action a scene takes before its loop; scenes list them in order.
struct Action {
  enum class Kind { kNone, kPause, kClear, kSetDrift, kSetOuterR, kSetInnerR, kSeed } kind = Kind::kNone;
  int milliseconds = 0;    // kPause
  double value = 0;        // kSetDrift
  RadiusRule radius = {};  // kSetOuterR, kSetInnerR
  SeedRule seed = SeedRule::kCurrent;
  double seed_frequency = 0;  // ms: epicycle frequency used by the seed
};
constexpr Action Pause(int ms) { return {.kind = Action::Kind::kPause, .milliseconds = ms}; }
constexpr Action Clear() { return {.kind = Action::Kind::kClear}; }
constexpr Action SetDrift(double k) { return {.kind = Action::Kind::kSetDrift, .value = k}; }
constexpr Action SetOuterR(RadiusRule rule) { return {.kind = Action::Kind::kSetOuterR, .radius = rule}; }
constexpr Action SetInnerR(RadiusRule rule) { return {.kind = Action::Kind::kSetInnerR, .radius = rule}; }
constexpr Action Seed(SeedRule rule, double ms = 0) {
  return {.kind = Action::Kind::kSeed, .seed = rule, .seed_frequency = ms};
}

// A counted loop over t; start, end and step are singles.
struct SceneLoop {
  float start;
  float end;
  float step;
};

// Per-step drift of R, r and k, added in double precision; 0 means no change.
struct Drifts {
  double outer_r = 0;
  double inner_r = 0;
  double drift = 0;
};

struct ColourRule {
  enum class Kind { kFixed, kRamp, kGreenBlue, kRedGreen, kRedBlue } kind = Kind::kFixed;
  Colour value = 0;  // kFixed
};
constexpr ColourRule Fixed(Colour c) { return {ColourRule::Kind::kFixed, c}; }
constexpr ColourRule Ramp() { return {ColourRule::Kind::kRamp}; }
constexpr ColourRule GreenBlue() { return {ColourRule::Kind::kGreenBlue}; }
constexpr ColourRule RedGreen() { return {ColourRule::Kind::kRedGreen}; }
constexpr ColourRule RedBlue() { return {ColourRule::Kind::kRedBlue}; }

inline constexpr int kMaxActions = 6;

struct Scene {
  SceneKind kind;
  Action before[kMaxActions];  // in order; unused entries are kNone
  SceneLoop loop;
  Drifts drifts = {};     // traces
  double f = 1;           // traces: main frequency, for seed and loop alike
  double mx = 0, my = 0;  // traces: epicycle frequencies of x and y
  double a = 1;           // figures: the factor on t in the cosine of x
  ColourRule colour;
};

// The show, scene 1 first.
std::span<const Scene> ShowScenes();

inline constexpr int kSceneCount = 20;

}  // namespace curveshow
