// The whole show at 1920x1080, drawn two ways. One iteration is one complete
// show; bench/run repeats each case and prints its median as a ratio to the
// compute-only floor (bench/compute_only.cpp).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "render/canvas.h"
#include "render/draw_log.h"
#include "render/headless_surface.h"
#include "show/curve_show.h"
#include "support/shows.h"

namespace curveshow {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Drives the show as PlayCurves does, and fails the case unless the show ran
// to its own end: a fault part-way would make any figure meaningless.
void RunShow(benchmark::State& state, Surface& surface) {
  CurveShow show(surface);
  if (RunToEnd(show) != StepResult::kEnded) state.SkipWithError("the show did not run to its end");
  state.SetItemsProcessed(state.items_processed() + show.total_steps());
}

// As --headless --png runs it, without the PNG encode: the canvas is made
// afresh for every show, as the program makes it once per run.
void BM_HeadlessCanvas(benchmark::State& state) {
  for (auto _ : state) {
    Canvas canvas(kWidth, kHeight);
    HeadlessSurface headless(kWidth, kHeight, &canvas);
    headless.HoldPictureAfterScene(kSceneCount);
    RunShow(state, headless);
    benchmark::DoNotOptimize(canvas.pixels());
  }
}

// As --headless --log runs it: every call formatted and written out, here to
// /dev/null so that no disk is timed.
void BM_DrawLogToDevNull(benchmark::State& state) {
  for (auto _ : state) {
    std::FILE* out = std::fopen("/dev/null", "wb");
    if (!out) {
      state.SkipWithError("cannot open /dev/null");
      return;
    }
    HeadlessSurface headless(kWidth, kHeight, nullptr);
    {
      LogWriter writer(out);
      DrawLog log(headless, writer);
      RunShow(state, log);
      if (!writer.Flush()) state.SkipWithError("writing the log failed");
    }
    std::fclose(out);
  }
}

// A show takes a few tenths of a second, so one per iteration is plenty;
// repetitions, not iterations, give the spread.
BENCHMARK(BM_HeadlessCanvas)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawLogToDevNull)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace curveshow
