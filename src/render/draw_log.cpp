#include "render/draw_log.h"

#include <charconv>
#include <cstring>

namespace curveshow {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
constexpr std::size_t kLongestLine = 128;

// Five million lines go through these in a full show, so each line is put
// together through one local pointer after one check for room, with words of
// known length and no loop over its numbers.
template <std::size_t N>
char* PutWord(char* p, const char (&word)[N]) {
  std::memcpy(p, word, N - 1);
  return p + N - 1;
}

// " N"; at most 12 characters for the int and unsigned values the log has.
template <typename Integer>
char* PutNumber(char* p, Integer value) {
  *p++ = ' ';
  return std::to_chars(p, p + 11, value).ptr;
}

}  // namespace

LogWriter::LogWriter(std::FILE* out) : out_(out), buffer_(new char[kBufferSize]) {}

// Whatever is still buffered goes out; a stream already flushed is left alone,
// as its owner may have closed it since.
LogWriter::~LogWriter() {
  if (used_ > 0) Flush();
}

char* LogWriter::Reserve(std::size_t bytes) {
  if (used_ + bytes > kBufferSize) {
    if (std::fwrite(buffer_.get(), 1, used_, out_) != used_) failed_ = true;
    used_ = 0;
  }
  return buffer_.get() + used_;
}

bool LogWriter::Flush() {
  if (used_ > 0 && std::fwrite(buffer_.get(), 1, used_, out_) != used_) failed_ = true;
  used_ = 0;
  if (std::fflush(out_) != 0) failed_ = true;
  return !failed_;
}

char* DrawLog::PutColour(char* p, Colour colour) {
  if (colour == colour_ && colour_size_ != 0) {
    std::memcpy(p, colour_text_, sizeof colour_text_);
    return p + colour_size_;
  }
  char* const start = p;
  p = PutNumber(p, colour);
  colour_ = colour;
  colour_size_ = static_cast<std::size_t>(p - start);
  std::memcpy(colour_text_, start, colour_size_);
  return p;
}

void DrawLog::WordAndNumber(const char* word, int number) {
  char* p = out_.Reserve(kLongestLine);
  const std::size_t n = std::strlen(word);
  std::memcpy(p, word, n);
  p = PutNumber(p + n, number);
  *p++ = '\n';
  out_.Keep(p);
}

void DrawLog::Cls() {
  out_.Keep(PutWord(out_.Reserve(kLongestLine), "clear\n"));
  inner().Cls();
}

void DrawLog::Line(int x0, int y0, int x1, int y1, Colour colour) {
  char* p = PutWord(out_.Reserve(kLongestLine), "line");
  if (x0 == pen_x_ && y0 == pen_y_ && pen_size_ != 0) {
    std::memcpy(p, pen_text_, sizeof pen_text_);
    p += pen_size_;
  } else {
    p = PutNumber(p, x0);
    p = PutNumber(p, y0);
  }
  char* const end = p;
  p = PutNumber(p, x1);
  p = PutNumber(p, y1);
  pen_x_ = x1;
  pen_y_ = y1;
  pen_size_ = static_cast<std::size_t>(p - end);
  std::memcpy(pen_text_, end, sizeof pen_text_);
  p = PutColour(p, colour);
  *p++ = '\n';
  out_.Keep(p);
  inner().Line(x0, y0, x1, y1, colour);
}

void DrawLog::SetPixel(int x, int y, Colour colour) {
  char* p = PutWord(out_.Reserve(kLongestLine), "pixel");
  p = PutNumber(p, x);
  p = PutNumber(p, y);
  p = PutColour(p, colour);
  *p++ = '\n';
  out_.Keep(p);
  inner().SetPixel(x, y, colour);
}

void DrawLog::Sleep(int milliseconds) {
  WordAndNumber("pause", milliseconds);
  inner().Sleep(milliseconds);
}

void DrawLog::SceneStarting(int scene) {
  WordAndNumber("scene", scene);
  inner().SceneStarting(scene);
}

void DrawLog::ShowEnded() {
  out_.Keep(PutWord(out_.Reserve(kLongestLine), "end\n"));
  inner().ShowEnded();
}

void DrawLog::ShowFaulted(FaultKind kind) {
  char* p = PutWord(out_.Reserve(kLongestLine), "fault ");
  const char* name = FaultName(kind);
  const std::size_t n = std::strlen(name);
  std::memcpy(p, name, n);
  p += n;
  *p++ = '\n';
  out_.Keep(p);
  inner().ShowFaulted(kind);
}

}  // namespace curveshow
