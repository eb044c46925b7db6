#include "window/draw_log.h"

#include <charconv>
#include <cstring>

namespace curveshow {
namespace {
constexpr std::size_t kBufferSize = 1 << 20;
// The headroom reserved for each piece: a long long takes at most 20 characters plus its leading
// space, so any number fits.
constexpr std::size_t kLongestLine = 128;
}  // namespace

LogWriter::LogWriter(std::FILE* out) : out_(out), buffer_(new char[kBufferSize]) {}

LogWriter::~LogWriter() { Flush(); }

void LogWriter::Reserve(std::size_t bytes) {
  if (used_ + bytes <= kBufferSize) return;
  // A failed write is remembered for Flush, and the buffered text is dropped either way so that
  // logging can go on.
  if (std::fwrite(buffer_.get(), 1, used_, out_) != used_) failed_ = true;
  used_ = 0;
}

void LogWriter::Word(const char* text) {
  const std::size_t n = std::strlen(text);
  Reserve(n + kLongestLine);
  std::memcpy(buffer_.get() + used_, text, n);
  used_ += n;
}

void LogWriter::Number(long long value) {
  Reserve(kLongestLine);
  char* p = buffer_.get() + used_;
  *p++ = ' ';
  p = std::to_chars(p, buffer_.get() + kBufferSize, value).ptr;
  used_ = static_cast<std::size_t>(p - buffer_.get());
}

void LogWriter::EndLine() {
  Reserve(1);
  buffer_[used_++] = '\n';
}

bool LogWriter::Flush() {
  if (used_ > 0 && std::fwrite(buffer_.get(), 1, used_, out_) != used_) failed_ = true;
  used_ = 0;
  if (std::fflush(out_) != 0) failed_ = true;
  return !failed_;
}

void DrawLog::Cls() {
  out_.Word("clear");
  out_.EndLine();
  inner_.Cls();
}

void DrawLog::Line(int x0, int y0, int x1, int y1, Colour colour) {
  out_.Word("line");
  out_.Number(x0);
  out_.Number(y0);
  out_.Number(x1);
  out_.Number(y1);
  out_.Number(colour);
  out_.EndLine();
  inner_.Line(x0, y0, x1, y1, colour);
}

void DrawLog::SetPixel(int x, int y, Colour colour) {
  out_.Word("pixel");
  out_.Number(x);
  out_.Number(y);
  out_.Number(colour);
  out_.EndLine();
  inner_.SetPixel(x, y, colour);
}

void DrawLog::Sleep(int milliseconds) {
  out_.Word("pause");
  out_.Number(milliseconds);
  out_.EndLine();
  inner_.Sleep(milliseconds);
}

void DrawLog::SceneStarting(int scene) {
  out_.Word("scene");
  out_.Number(scene);
  out_.EndLine();
  inner_.SceneStarting(scene);
}

void DrawLog::ShowEnded() {
  out_.Word("end");
  out_.EndLine();
  inner_.ShowEnded();
}

void DrawLog::ShowFaulted(FaultKind kind) {
  // Word adds no separator, so the trailing space here gives the single space before the fault's
  // name.
  out_.Word("fault ");
  out_.Word(FaultName(kind));
  out_.EndLine();
  inner_.ShowFaulted(kind);
}

}  // namespace curveshow
