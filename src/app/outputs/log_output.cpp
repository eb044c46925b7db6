#include "app/outputs/log_output.h"

#include <cstdio>

namespace curveshow {

bool LogOutput::Open(std::string* error) {
  if (path_.empty()) return true;
  if (!file_.Open(path_, error)) return false;
  writer_.emplace(file_.stream());
  return true;
}

Surface& LogOutput::Watch(Surface& inner, Canvas*) {
  if (!writer_) return inner;
  log_.emplace(inner, *writer_);
  return *log_;
}

bool LogOutput::Complete(std::string* error) {
  if (!writer_) return true;
  // A failed write leaves the stream's error flag set, which the file then
  // reports with its reason.
  writer_->Flush();
  // Nothing may touch the stream once the file is closed.
  log_.reset();
  writer_.reset();
  return file_.Complete(error);
}

bool LogOutput::Commit(std::string* error) {
  if (path_.empty()) return true;
  return Complete(error) && file_.Commit(error);
}

void LogOutput::Discard() {
  log_.reset();
  writer_.reset();
  file_.Discard();
}

}  // namespace curveshow
