#include "show/scenes.h"

namespace curveshow {
namespace {

using K = SceneKind;
using S = SeedRule;

// Loop bounds and steps are singles (0.01f lies slightly below 0.01); drift
// amounts and frequencies are doubles. The difference is part of the picture.
// The table reads as the show does, a scene a record; keep its layout.
// clang-format off
constexpr Scene kScenes[] = {
    // 1: dense red rosette
    {.kind = K::kTrace,
     .before = {SetDrift(0), SetOuterR(CxOver(3)), SetInnerR(CxOver(6)), Seed(S::kCurrent, -4.5)},
     .loop = {0.01f, 50.0f, 0.0001f},
     .drifts = {.drift = -0.00003},
     .mx = -4.5, .my = -4.5,
     .colour = Fixed(kRed)},
    // 2: large green figure whose main radius falls through zero
    {.kind = K::kTrace,
     .before = {SetDrift(0), SetOuterR(CxTimes(1.5)), SetInnerR(CxOver(10)), Seed(S::kCurrent, -4)},
     .loop = {0.01f, 2000.0f, 0.01f},
     .drifts = {.outer_r = -0.01, .inner_r = 0.001, .drift = -0.00003},
     .mx = -4, .my = -4,
     .colour = Fixed(kGreen)},
    // 3: black sweep with unequal epicycle frequencies
    {.kind = K::kTrace,
     .before = {Pause(500), SetDrift(0), SetOuterR(CxOver(2)), SetInnerR(CxOver(10)), Seed(S::kCurrent, -4)},
     .loop = {0.01f, 6000.0f, 0.01f},
     .drifts = {.outer_r = -0.001, .inner_r = 0.001, .drift = 0.00016},
     .mx = -3, .my = -4,
     .colour = Fixed(kBlack)},
    // 4 to 7: the harmonic band, then three times coloured by position
    {.kind = K::kFigure,
     .before = {SetOuterR(CyOver(3))},
     .loop = {0.01f, 3000.0f, 0.01f},
     .a = 1,
     .colour = Fixed(kBlue)},
    {.kind = K::kFigure, .before = {Clear()}, .loop = {0.01f, 2000.0f, 0.01f}, .a = 3, .colour = GreenBlue()},
    {.kind = K::kFigure, .before = {Clear()}, .loop = {0.01f, 2000.0f, 0.01f}, .a = 3, .colour = RedGreen()},
    {.kind = K::kFigure, .before = {Clear()}, .loop = {0.01f, 2000.0f, 0.01f}, .a = 3, .colour = RedBlue()},
    // 8: green figure shrinking through zero
    {.kind = K::kTrace,
     .before = {Clear(), SetDrift(0), SetOuterR(CxOver(3)), SetInnerR(CxOver(10)), Seed(S::kCurrent, -4)},
     .loop = {0.01f, 1000.0f, 0.01f},
     .drifts = {.outer_r = -0.01, .inner_r = 0.001, .drift = -0.00003},
     .mx = -4, .my = -4,
     .colour = Fixed(kGreen)},
    // 9: the same curve backwards in black, every drift undone
    {.kind = K::kTrace,
     .before = {Seed(S::kDrift, -4)},
     .loop = {1000.0f, 0.01f, -0.01f},
     .drifts = {.outer_r = 0.01, .inner_r = -0.001, .drift = 0.00003},
     .mx = -4, .my = -4,
     .colour = Fixed(kBlack)},
    // 10: once more with the phase lag rising
    {.kind = K::kTrace,
     .before = {SetDrift(0), SetOuterR(CxOver(3)), SetInnerR(CxOver(10)), Seed(S::kCurrent, -4)},
     .loop = {0.01f, 1000.0f, 0.01f},
     .drifts = {.outer_r = -0.01, .inner_r = 0.001, .drift = 0.00003},
     .mx = -4, .my = -4,
     .colour = Fixed(kGreen)},
    // 11: on a cleared screen, the main circle turning 1.005 times as fast
    {.kind = K::kTrace,
     .before = {Clear(), SetDrift(0), SetOuterR(CxOver(3)), SetInnerR(CxOver(10)), Seed(S::kCurrent, -4)},
     .loop = {0.01f, 1000.0f, 0.01f},
     .drifts = {.outer_r = -0.01, .inner_r = 0.001, .drift = -0.00003},
     .f = 1.005, .mx = -4, .my = -4,
     .colour = Fixed(kGreen)},
    // 12, 13: yellow figures on cleared screens
    {.kind = K::kTrace,
     .before = {SetDrift(0), SetOuterR(CxOver(3)), SetInnerR(CxOver(6)), Clear(), Seed(S::kOrigin)},
     .loop = {0.01f, 250.0f, 0.001f},
     .drifts = {.inner_r = 0.00001, .drift = -0.00003},
     .mx = -1.8, .my = 1.8,
     .colour = Fixed(kYellow)},
    {.kind = K::kTrace,
     .before = {SetDrift(0), SetOuterR(CxOver(3)), SetInnerR(CxOver(6)), Clear(), Seed(S::kCurrent, -1.5)},
     .loop = {0.01f, 300.0f, 0.001f},
     .drifts = {.inner_r = 0.00001, .drift = -0.00003},
     .mx = -1.5, .my = -1.5,
     .colour = Fixed(kYellow)},
    // 14: the 5-and-3 figure with r and k kept from scene 13
    {.kind = K::kTrace,
     .before = {Clear(), Seed(S::kDrift, -1.5)},
     .loop = {0.01f, 1000.0f, 0.01f},
     .drifts = {.outer_r = -0.01},
     .mx = 5, .my = 3,
     .colour = Fixed(kYellow)},
    // 15 to 17: the same 5-and-3 figure in blue, green and red
    {.kind = K::kTrace,
     .before = {Pause(800), SetDrift(0), SetOuterR(CxOver(3)), SetInnerR(CxOver(6)), Seed(S::kOrigin), Clear()},
     .loop = {0.01f, 1000.0f, 0.01f},
     .drifts = {.outer_r = -0.01},
     .mx = 5, .my = 3,
     .colour = Fixed(kBlue)},
    {.kind = K::kTrace,
     .before = {SetDrift(0), SetOuterR(CxOver(3)), SetInnerR(CxOver(6)), Seed(S::kOrigin)},
     .loop = {0.01f, 1000.0f, 0.01f},
     .drifts = {.outer_r = -0.01},
     .mx = 5, .my = 3,
     .colour = Fixed(kGreen)},
    {.kind = K::kTrace,
     .before = {SetDrift(0), SetOuterR(CxOver(3)), SetInnerR(CxOver(6)), Seed(S::kOrigin)},
     .loop = {0.01f, 1000.0f, 0.01f},
     .drifts = {.outer_r = -0.01},
     .mx = 5, .my = 3,
     .colour = Fixed(kRed)},
    // 18: large cyan figure
    {.kind = K::kTrace,
     .before = {SetDrift(0), SetOuterR(CxTimes(1.5)), SetInnerR(CxOver(10)), Seed(S::kCurrent, -4)},
     .loop = {0.01f, 4500.0f, 0.01f},
     .drifts = {.outer_r = -0.001, .inner_r = 0.001, .drift = 0.00016},
     .mx = -4, .my = -4,
     .colour = Fixed(kCyan)},
    // 19: a spiral out of the centre in the colour ramp
    {.kind = K::kTrace,
     .before = {SetOuterR(Zero()), SetInnerR(Zero()), SetDrift(0), Seed(S::kCentre)},
     .loop = {0.01f, 5000.0f, 0.01f},
     .drifts = {.outer_r = 0.002, .inner_r = 0.001, .drift = -0.00003},
     .mx = -6, .my = -6,
     .colour = Ramp()},
    // 20: a slower black spiral over it
    {.kind = K::kTrace,
     .before = {SetOuterR(Zero()), SetInnerR(Zero()), SetDrift(0), Seed(S::kCentre)},
     .loop = {0.01f, 10000.0f, 0.01f},
     .drifts = {.outer_r = 0.001, .inner_r = 0.001, .drift = -0.00003},
     .mx = -6, .my = -6,
     .colour = Fixed(kBlack)},
};
// clang-format on

static_assert(std::size(kScenes) == kSceneCount);

}  // namespace

std::span<const Scene> ShowScenes() { return kScenes; }

}  // namespace curveshow
