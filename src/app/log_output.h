// The draw-call log where the user asked for it: standard output ("-"), or a
// file that takes its name only once the log is complete.
#pragma once

#include <optional>
#include <string>

#include "app/output_file.h"
#include "render/draw_log.h"

namespace curveshow {

class LogOutput {
 public:
  // No path, no log. False with a reason if the file cannot be written.
  bool Open(const std::string& path, std::string* error);

  // The surface the show should draw through: the log in front of inner, or
  // inner itself when there is no log.
  Surface& Wrap(Surface& inner);

  // Writes out what is buffered; the file keeps no name yet.
  bool Complete(std::string* error);
  // Completes the log if that is not done yet and puts the file in place.
  bool Finish(std::string* error);

 private:
  OutputFile file_;
  std::optional<LogWriter> writer_;
  std::optional<DrawLog> log_;
};

}  // namespace curveshow
