// The compute-only floor: the whole show at 1920x1080 on a surface whose
// drawing calls do nothing, so what is left is the show's own work, every
// point with its sines, cosines and checked conversions. It runs the real
// stepper rather than a bare copy of the loop over the scene table. A copy
// would be a second implementation of the numeric rules, free to drift from
// the show, and it would leave out the stepper and the per-call dispatch that
// every real run pays; the ratios would then charge those to drawing. With
// the stepper on both sides, a ratio measures exactly what drawing adds.
//
// This file is built twice: once with the show, and once, with
// CURVESHOW_BENCH_NAME set, into a second copy of the show in a namespace of
// its own whose sine and cosine are the C library's (bench/libc_trig.cpp).
// The two floors side by side say what the show's exact sine and cosine cost.
#include <benchmark/benchmark.h>

#include "support/shows.h"

#ifndef CURVESHOW_BENCH_NAME
#define CURVESHOW_BENCH_NAME "BM_ComputeOnly"
#endif

namespace curveshow {
namespace {

void ComputeOnly(benchmark::State& state) {
  for (auto _ : state) {
    NullSurface surface(1920, 1080);
    CurveShow show(surface);
    // A fault part-way would make the figure meaningless.
    if (RunToEnd(show) != StepResult::kEnded) state.SkipWithError("the show did not run to its end");
    state.SetItemsProcessed(state.items_processed() + show.total_steps());
  }
}

// A show takes a few tenths of a second, so one per iteration is plenty;
// repetitions, not iterations, give the spread.
BENCHMARK(ComputeOnly)->Name(CURVESHOW_BENCH_NAME)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace curveshow
