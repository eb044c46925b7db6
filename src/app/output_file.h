// A file that appears at its path only when complete: it is written to a
// temporary name beside the target and renamed into place by Commit. If it is
// never committed, the temporary file is removed and the target left alone.
// A target that is a device or a pipe is written straight into instead.
#pragma once

#include <cstdio>
#include <string>

namespace curveshow {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { Discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file; on failure returns false and sets *error.
  bool Open(const std::string& path, std::string* error);
  std::FILE* stream() const { return stream_; }

  // Closes and renames into place; on failure removes the temporary file.
  bool Commit(std::string* error);
  void Discard();

 private:
  std::string path_;       // as given, for messages
  std::string target_;     // the file replaced: path_, or where its link leads
  std::string temp_path_;  // empty when writing straight into path_
  std::FILE* stream_ = nullptr;
};

}  // namespace curveshow
