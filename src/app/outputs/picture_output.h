// The picture outputs: the show's last picture (--png) and the contact sheet
// of every scene's last picture (--contact-sheet), each a PNG file.
#pragma once

#include <optional>
#include <string>

#include "app/outputs/contact_sheet.h"
#include "app/outputs/headless_output.h"
#include "app/outputs/output_file.h"

namespace curveshow {

// A PNG of a picture that is ready once the show is over.
class PictureOutput : public HeadlessOutput {
 public:
  PictureOutput(std::string path, const StopRequest& stop) : path_(std::move(path)), file_(stop) {}

  bool WantsPictures() const override { return true; }
  bool Open(std::string* error) override { return file_.Open(path_, error); }
  bool Complete(std::string* error) override;
  bool Commit(std::string* error) override { return file_.Commit(error); }
  void Discard() override { file_.Discard(); }

 protected:
  // The picture to write, once the show is over.
  virtual const Canvas& picture() const = 0;

 private:
  std::string path_;
  OutputFile file_;
};

// The canvas as the show left it (held after the last scene's loop).
class PngOutput final : public PictureOutput {
 public:
  PngOutput(const OutputContext& context, std::string path) : PictureOutput(std::move(path), context.stop) {}
  Surface& Watch(Surface& inner, Canvas* canvas) override;

 private:
  const Canvas& picture() const override { return *canvas_; }
  const Canvas* canvas_ = nullptr;
};

class ContactSheetOutput final : public PictureOutput {
 public:
  ContactSheetOutput(const OutputContext& context, std::string path)
      : PictureOutput(std::move(path), context.stop),
        size_(context.size),
        first_scene_(context.options.from_scene),
        last_scene_(context.options.until_scene) {}
  std::uint64_t PictureBytes() const override;
  // The sheet is allocated here, and may be too big for memory.
  Surface& Watch(Surface& inner, Canvas* canvas) override;

 private:
  const Canvas& picture() const override { return sheet_->sheet(); }
  Size size_;
  int first_scene_, last_scene_;
  std::optional<ContactSheet> sheet_;
};

}  // namespace curveshow
