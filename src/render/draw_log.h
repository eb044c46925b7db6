// The draw-call log: one line per call the show makes on its surface, in
// order, decimal numbers, single spaces, '\n' endings. DrawLog is a filter
// in front of any surface: it logs each drawing call and milestone on its way.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

#include "render/surface_filter.h"

namespace curveshow {

// Buffered text output for the log, written out in big blocks. Lines are put
// together straight in the buffer: Reserve gives room at its end, and what
// is put there counts once Keep is given the end of it.
class LogWriter {
 public:
  explicit LogWriter(std::FILE* out);
  ~LogWriter();
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  char* Reserve(std::size_t bytes);
  void Keep(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
  bool Flush();  // false if writing failed at any point

 private:
  std::FILE* out_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

class DrawLog final : public SurfaceFilter {
 public:
  DrawLog(Surface& inner, LogWriter& writer) : SurfaceFilter(inner), out_(writer) {}

  void Cls() override;
  void Line(int x0, int y0, int x1, int y1, Colour colour) override;
  void SetPixel(int x, int y, Colour colour) override;
  void Sleep(int milliseconds) override;
  void SceneStarting(int scene) override;
  void ShowEnded() override;
  void ShowFaulted(FaultKind kind) override;

 private:
  char* PutColour(char* p, Colour colour);
  void WordAndNumber(const char* word, int number);

  LogWriter& out_;
  // A trace's segments chain: each starts where the last one ended, so its
  // start point's text is copied from the last line's end point.
  int pen_x_ = 0, pen_y_ = 0;
  std::size_t pen_size_ = 0;  // 0: none kept yet
  char pen_text_[24];         // " X Y" and room to copy in one block
  // A scene draws all its segments in one colour, so the colour's text is
  // kept and copied rather than converted again on every line.
  Colour colour_ = 0;
  std::size_t colour_size_ = 0;  // 0: none kept yet
  char colour_text_[16];         // " 4294967295" and room to copy in one block
};

}  // namespace curveshow
