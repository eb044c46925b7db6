// The draw-call log: one line per call the show makes on its surface, in
// order, decimal numbers, single spaces, '\n' endings. DrawLog sits between
// the show and any backend and forwards every call after logging it.
#pragma once

#include <cstdio>
#include <memory>

#include "window/surface.h"

namespace curveshow {

// Buffered text output for the log: numbers go through std::to_chars into a
// large buffer that is written out in big blocks.
class LogWriter {
 public:
  explicit LogWriter(std::FILE* out);
  ~LogWriter();
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  void Word(const char* text);    // a word with no separator before it
  void Number(long long value);   // " N"
  void EndLine();
  bool Flush();                   // false if writing failed at any point

 private:
  void Reserve(std::size_t bytes);

  std::FILE* out_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

class DrawLog final : public Surface {
 public:
  DrawLog(Surface& inner, LogWriter& writer) : inner_(inner), out_(writer) {}

  void Cls() override;
  void Line(int x0, int y0, int x1, int y1, Colour colour) override;
  void SetPixel(int x, int y, Colour colour) override;
  float ScaleWidth() const override { return inner_.ScaleWidth(); }
  float ScaleHeight() const override { return inner_.ScaleHeight(); }
  bool DoEvents() override { return inner_.DoEvents(); }
  void Sleep(int milliseconds) override;
  void SceneStarting(int scene) override;
  void SceneFinished(int scene) override { inner_.SceneFinished(scene); }
  void ShowEnded() override;
  void ShowFaulted(FaultKind kind) override;

 private:
  Surface& inner_;
  LogWriter& out_;
};

}  // namespace curveshow
