// Builds without a window system can only render headless.
#include "platform/window_system.h"

namespace curveshow {
namespace {

class NoWindowBackend final : public WindowBackend {
 public:
  bool Create(const WindowSettings&, std::string* error) override {
    *error = "this build has no window; use --headless to render without one";
    return false;
  }
  void Show() override {}
  void DrawingSize(int* width, int* height) const override { *width = *height = 0; }
  void ShowPointer(bool) override {}
  WindowImage Image() override { return {}; }
  void Present(std::span<const Rect>) override {}
  void PollEvents(std::vector<WindowEvent>*) override {}
  double RefreshRate() const override { return 0; }
  void Block(std::chrono::nanoseconds) override {}
};

}  // namespace

std::unique_ptr<WindowBackend> MakeWindowBackend(BackendChoice) { return std::make_unique<NoWindowBackend>(); }

}  // namespace curveshow
