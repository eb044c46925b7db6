#include "app/output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace curveshow {

bool OutputFile::Open(const std::string& path, std::string* error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    *error = "cannot write '" + path + "': it is a directory";
    return false;
  }
  std::random_device random;
  for (int attempt = 0; attempt < 8 && !stream_; ++attempt) {
    temp_path_ = path + ".partial-" + std::to_string(random() % 1000000);
    stream_ = CreateNewFile(temp_path_);  // never one that is already there
    if (!stream_ && errno != EEXIST) break;
  }
  if (!stream_) {
    *error = "cannot write '" + path + "': " + std::strerror(errno);
    temp_path_.clear();
    return false;
  }
  path_ = path;
  return true;
}

bool OutputFile::Commit(std::string* error) {
  if (!stream_) return false;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  std::error_code ec;
  if (closed) std::filesystem::rename(temp_path_, path_, ec);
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
