// A file that appears at its path only when complete, so that no fault, kill
// or interrupt leaves half of it behind:
// - on Linux it is made without a name in the target's folder, and given a
//   temporary name beside the target only once complete;
// - where that is refused (other file systems, Windows) it is written under a
//   temporary name beside the target from the start.
// Commit then puts it in place in one step. The file it replaced is kept
// under a temporary name until the OutputFile goes, so that a run whose later
// output fails can put every target back as it was: Discard, even after
// Commit, leaves the target as it was before. A target that is a device or a
// pipe is written straight into, and "-" is standard output.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "app/cli/exit_status.h"
#include "show/stop_request.h"

namespace curveshow {

class OutputFile {
 public:
  // A device or a pipe that nobody reads holds Open up until someone does; a
  // stop request meanwhile ends the program at once with status_on_stop.
  explicit OutputFile(const StopRequest& stop = StopRequest::Never(), int status_on_stop = kExitInterrupted)
      : stop_(stop), status_on_stop_(status_on_stop) {}
  // Removes the file the commit replaced, or if there was no commit, all
  // that was written.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the file; on failure returns false and sets *error.
  bool Open(const std::string& path, std::string* error);
  std::FILE* stream() const { return stream_; }

  // Writes out what the stream still holds, checks that every write went
  // through and closes it, leaving the file under its temporary name: all
  // that can fail before it takes its name. On failure *error names the file
  // and the system's reason, and the file is discarded.
  bool Complete(std::string* error);
  // Completes the file if that is not done yet and puts it in place.
  bool Commit(std::string* error);
  // Keeps none of it: removes the file, and once it has been committed puts
  // back what it replaced (or removes it from a target that had nothing).
  void Discard();

  // "cannot write 'path': reason" (or "to standard output").
  std::string CannotWrite(const std::string& reason) const;

 private:
  enum class Kind { kStandardOutput, kStraight, kUnnamed, kTemporary };

  const StopRequest& stop_;
  int status_on_stop_;
  Kind kind_ = Kind::kStraight;
  std::string path_;    // as given, for messages
  std::string target_;  // the file replaced: path_, or where its link leads
  std::string staged_;  // the temporary name it is complete under
  std::string kept_;    // the name of the file it replaced, once committed
  std::FILE* stream_ = nullptr;
  bool completed_ = false;
  bool committed_ = false;

  // ".partial-" and six digits: a temporary name's addition to the target's.
  static constexpr std::size_t kTemporarySuffix = 15;
};

}  // namespace curveshow
