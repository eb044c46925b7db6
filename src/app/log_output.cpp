/*
 * Opens the draw-call log, routes the show's drawing through it and finishes it. Open comes before
 * Wrap and Finish, which do nothing when no log was opened.
 */
#include "app/log_output.h"

#include <cstdio>

namespace curveshow {

bool LogOutput::Open(const std::string& path, std::string* error) {
  path_ = path;
  if (path.empty()) return true;
  if (path == "-") {
    writer_.emplace(stdout);
    return true;
  }
  if (!file_.Open(path, error)) return false;
  writer_.emplace(file_.stream());
  return true;
}

Surface& LogOutput::Wrap(Surface& inner) {
  if (!writer_) return inner;
  log_.emplace(inner, *writer_);
  return *log_;
}

bool LogOutput::Finish(std::string* error) {
  if (!writer_) return true;
  const bool written = writer_->Flush();
  // Nothing may touch the stream once the file is closed.
  log_.reset();
  writer_.reset();
  if (!written) {
    *error = path_ == "-" ? "cannot write the log to standard output" : "cannot write '" + path_ + "'";
    return false;
  }
  // Standard output has no file to put in place; a file takes its name only once everything was
  // flushed.
  return path_ == "-" || file_.Commit(error);
}

}  // namespace curveshow
