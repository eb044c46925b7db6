// Outputs written by the host, for a build that has no files of its own
// (the web build, whose host is Node's entry or the page): "-" is standard
// output; a file takes its name only once committed, and is never seen half
// written; a device such as /dev/null is written straight into.
#pragma once

#include <cstdio>
#include <string>

namespace curveshow {

class HostOutput {
 public:
  HostOutput() = default;
  ~HostOutput();  // an output never committed is discarded
  HostOutput(const HostOutput&) = delete;
  HostOutput& operator=(const HostOutput&) = delete;

  // False with the system's reason ("No such file or directory") if it
  // cannot be written.
  bool Open(const std::string& path, std::string* reason);
  std::FILE* stream() const { return stream_; }
  // Writes out what the stream holds and puts the file in place; false with
  // the reason if any write failed, and then nothing is left behind.
  bool Commit(std::string* reason);

 private:
  int handle_ = -1;
  std::FILE* stream_ = nullptr;
};

}  // namespace curveshow
