// An output of a headless run (a picture, the draw-call log, a contact sheet,
// a video), in the five steps every output takes:
//   Open      creates its file and starts its encoder: all that can fail
//             before the show runs, so a bad path costs nothing;
//   Watch     puts its filter in front of the show (or leaves the show as it
//             is, for an output that needs only its end);
//   Complete  writes out all it holds into its file, which has not taken its
//             name yet: all that can fail before it does;
//   Commit    puts the completed file in place;
//   Discard   keeps none of it, committed or not: a committed file gives
//             its target back to the file it replaced.
// A new output is a class with these steps, a row in the outputs' table
// (app/cli/options.cpp) and its line in make_output.cpp.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/cli/options.h"
#include "app/outputs/progress_bar.h"
#include "render/canvas.h"
#include "show/stop_request.h"
#include "show/surface.h"

namespace curveshow {

// What every output is made from.
struct OutputContext {
  const Options& options;
  Size size;                // of the show's pictures
  const StopRequest& stop;  // once requested, any wait ends at once
  ProgressBar* progress;    // null if there is none; a recording counts its frames on it
};

class HeadlessOutput {
 public:
  virtual ~HeadlessOutput() = default;

  // Whether it needs the show's pictures: the run then draws into a canvas.
  virtual bool WantsPictures() const { return false; }
  // The memory it takes for pictures of its own beside that canvas, known
  // from the size before anything is taken.
  virtual std::uint64_t PictureBytes() const { return 0; }

  // False with *error set if the output cannot be made.
  virtual bool Open(std::string* error) = 0;

  // The surface the show should draw through: a filter in front of inner, or
  // inner itself. canvas is what the calls end up drawing into; it is null
  // unless some output wants pictures. May throw std::bad_alloc.
  virtual Surface& Watch(Surface& inner, Canvas* /*canvas*/) { return inner; }

  // Why the output stopped the show, if it did.
  virtual std::optional<std::string> failure() const { return std::nullopt; }

  // False with *error set if the output could not be written.
  virtual bool Complete(std::string* error) = 0;
  virtual bool Commit(std::string* error) = 0;
  virtual void Discard() = 0;

  // Where the output's time went, for --stats; most have nothing to say.
  virtual void PrintStats(std::FILE* /*out*/) const {}
};

// The output of that kind, writing to path.
std::unique_ptr<HeadlessOutput> MakeOutput(OutputKind kind, const OutputContext& context, const std::string& path);

}  // namespace curveshow
