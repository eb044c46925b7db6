// A file that appears at its path only when complete, so that no fault, kill
// or interrupt leaves half of it behind:
// - on Linux it is made without a name in the target's folder and linked into
//   place by Commit; until then no kill can leave anything;
// - where that is refused (other file systems, Windows) it is written under a
//   temporary name beside the target and renamed into place by Commit.
// If it is never committed the target is left alone. A target that is a
// device or a pipe is written straight into, and "-" is standard output.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/entry.h"
#include "show/stop_request.h"

namespace curveshow {

class OutputFile {
 public:
  // A device or a pipe that nobody reads holds Open up until someone does; a
  // stop request meanwhile ends the program at once with status_on_stop.
  explicit OutputFile(const StopRequest& stop, int status_on_stop = kExitInterrupted)
      : stop_(stop), status_on_stop_(status_on_stop) {}
  ~OutputFile() {
    if (!committed_) Discard();
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the file; on failure returns false and sets *error.
  bool Open(const std::string& path, std::string* error);
  bool is_open() const { return stream_ != nullptr; }
  std::FILE* stream() const { return stream_; }

  // Writes out what the stream still holds and checks that every write went
  // through, leaving the file where nobody sees it yet. On failure *error
  // names the file and the system's reason.
  bool Complete(std::string* error);
  // Completes the file if that is not done yet and puts it in place.
  bool Commit(std::string* error);
  // Keeps none of it: removes the file whether it has been committed or not.
  void Discard();

  // "cannot write 'path': reason" (or "to standard output").
  std::string CannotWrite(const std::string& reason) const;

 private:
  enum class Kind { kStandardOutput, kStraight, kUnnamed, kTemporary };

  const StopRequest& stop_;
  int status_on_stop_;
  Kind kind_ = Kind::kStraight;
  std::string path_;       // as given, for messages
  std::string target_;     // the file replaced: path_, or where its link leads
  std::string temp_path_;  // the temporary name, for kTemporary
  std::FILE* stream_ = nullptr;
  bool completed_ = false;
  bool committed_ = false;

  // ".partial-" and six digits: the temporary name's addition to the target's.
  static constexpr std::size_t kTemporarySuffix = 15;
};

}  // namespace curveshow
