// An output's file, written so that nobody can turn it against the user:
// - another user's link in a shared folder is not followed (PlaceOfOutput);
// - a device, pipe, socket or file of the system's, and the program's own
//   descriptors (/dev/stdout, /proc/self/fd/N), are written into as they
//   are, never replaced; "-" is standard output;
// - a plain file is written where nobody sees it: without a name in the
//   target's folder on Linux, under a temporary name beside the target
//   where that is refused (other file systems, Windows). It takes no name
//   until Commit, which the run calls only once every output is complete,
//   and then replaces the target in one step, the old file keeping a name
//   at every moment. The old file's mode (and owner, where the user may set
//   it) is kept; a target with other names (hard links) is written through,
//   so every name sees the new contents.
// The file it replaced is kept until the OutputFile goes, so that a run
// whose later output fails can put every target back as it was: Discard,
// even after Commit, leaves the target as it was before.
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

  // Writes out what the stream still holds and checks that every write went
  // through: all that can fail before it takes its name, which it does not
  // take yet. On failure *error names the file and the system's reason, and
  // the file is discarded.
  bool Complete(std::string* error);
  // Completes the file if that is not done yet and puts it in place.
  bool Commit(std::string* error);
  // Keeps none of it: removes the file, and once it has been committed puts
  // back what it replaced (or removes it from a target that had nothing).
  void Discard();

  // "cannot write 'path': reason" (or "to standard output").
  std::string CannotWrite(const std::string& reason) const;

 private:
  enum class Kind {
    kStandardOutput,  // "-"
    kInto,            // written into as it is: nothing to commit
    kUnnamed,         // no name until the commit
    kTemporary,       // under staged_ until the commit
  };

  bool OpenFile(std::string* error);
  bool PutInPlace(std::string* error);
  bool WriteThrough(std::string* error);
  void CloseStream();

  const StopRequest& stop_;
  int status_on_stop_;
  Kind kind_ = Kind::kInto;
  bool borrowed_ = false;  // the stream is the program's own (stdout, stderr): not closed
  std::string path_;       // as given, for messages
  std::string target_;     // the file replaced: path_, or where its links lead
  std::string staged_;     // the temporary name it is under
  std::string kept_;       // the name of the file it replaced, once committed
  std::FILE* stream_ = nullptr;
  std::FILE* old_copy_ = nullptr;  // what a file written through held, once committed
  std::string old_copy_name_;      // its temporary name, where it has one
  bool completed_ = false;
  bool committed_ = false;

  // ".partial-" and six digits: a temporary name's addition to the target's.
  static constexpr std::size_t kTemporarySuffix = 15;
};

// Whether two outputs' names lead to one file, so that one would overwrite
// the other: compared by the file itself where it is there (a link, a
// second hard link, /dev/stdout beside "-", which is standard output), by
// where the links lead made whole otherwise (./f and f; on Windows also
// a.png and A.PNG, \\?\C:\a.png, a short 8.3 name and its long one). The
// null device is never the same file: it may take any number of outputs.
bool SameOutputFile(const std::string& a, const std::string& b);

}  // namespace curveshow
