#include "app/output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/files.h"

namespace curveshow {

bool OutputFile::Open(const std::string& path, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);  // of what a link leads to
  if (fs::is_directory(status)) {
    *error = "cannot write '" + path + "': it is a directory";
    return false;
  }
  // A device, a pipe or a socket (/dev/null, /dev/stdout, a FIFO) is written
  // straight into: renaming a file over it would put a plain file in its
  // place, and there is no half-written file to hide.
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    stream_ = std::fopen(path.c_str(), "wb");
    if (!stream_) {
      *error = "cannot write '" + path + "': " + std::strerror(errno);
      return false;
    }
    path_ = path;
    return true;
  }
  // Through a symbolic link (or a chain of them, even one that leads nowhere
  // yet), the file it leads to is replaced and the links kept.
  fs::path target = path;
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  std::random_device random;
  for (int attempt = 0; attempt < 8 && !stream_; ++attempt) {
    temp_path_ = target.string() + ".partial-" + std::to_string(random() % 1000000);
    stream_ = CreateNewFile(temp_path_);  // never one that is already there
    if (!stream_ && errno != EEXIST) break;
  }
  if (!stream_) {
    *error = "cannot write '" + path + "': " + std::strerror(errno);
    temp_path_.clear();
    return false;
  }
  path_ = path;
  target_ = target.string();
  return true;
}

bool OutputFile::Commit(std::string* error) {
  if (!stream_) return false;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (temp_path_.empty()) {  // written straight into
    if (!closed) *error = "cannot write '" + path_ + "': " + std::strerror(errno);
    return closed;
  }
  std::error_code ec;
  if (closed) std::filesystem::rename(temp_path_, target_, ec);
  if (!closed || ec) {
    *error = "cannot write '" + path_ + "': " + (closed ? ec.message() : std::strerror(errno));
    std::filesystem::remove(temp_path_, ec);
    temp_path_.clear();
    return false;
  }
  temp_path_.clear();
  return true;
}

void OutputFile::Discard() {
  if (stream_) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temp_path_.empty()) {
    std::error_code ec;
    std::filesystem::remove(temp_path_, ec);
    temp_path_.clear();
  }
}

}  // namespace curveshow
