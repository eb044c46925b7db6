// The draw-call log where the user asked for it: standard output ("-"), or a
// file that takes its name only once the log is complete.
#pragma once

#include <optional>
#include <string>

#include "app/outputs/headless_output.h"
#include "app/outputs/output_file.h"
#include "render/draw_log.h"

namespace curveshow {

class LogOutput final : public HeadlessOutput {
 public:
  // No path, no log: every step then does nothing. A stop request while a
  // pipe nobody reads holds up Open ends the program with status_on_stop.
  LogOutput(std::string path, const StopRequest& stop, int status_on_stop = kExitInterrupted)
      : path_(std::move(path)), file_(stop, status_on_stop) {}
  LogOutput(const OutputContext& context, std::string path) : LogOutput(std::move(path), context.stop) {}

  bool Open(std::string* error) override;
  // The log in front of inner, or inner itself when there is no log.
  Surface& Watch(Surface& inner, Canvas* canvas = nullptr) override;
  bool Complete(std::string* error) override;
  bool Commit(std::string* error) override;
  void Discard() override;

 private:
  std::string path_;
  OutputFile file_;
  std::optional<LogWriter> writer_;
  std::optional<DrawLog> log_;
};

}  // namespace curveshow
