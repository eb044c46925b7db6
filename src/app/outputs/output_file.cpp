#include "app/outputs/output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/files.h"

namespace curveshow {
namespace {

// The system's reason for the failed write that set the stream's error flag.
// errno is kept only if a flush failed just now; a write that failed earlier
// has lost it, and the failures that matter here (no space, a size limit, a
// device error, a closed pipe) recur, so one more byte asks again.
std::string WriteFailure(std::FILE* stream) {
  errno = 0;
  if (std::fflush(stream) != 0 && errno != 0) return std::strerror(errno);
  if (!std::ferror(stream)) return {};
  errno = 0;
  std::fputc(0, stream);
  std::fflush(stream);
  return errno != 0 ? std::strerror(errno) : "a write failed";
}

// Gives a file a temporary name beside target: take(name) makes it, failing
// with EEXIST while it lands on a name that is there already. The name, or
// empty with errno set.
template <typename Take>
std::string TemporaryName(const std::string& target, Take take) {
  std::random_device random;
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string name = target + ".partial-" + std::to_string(random() % 1000000);
    if (take(name)) return name;
    if (errno != EEXIST) break;
  }
  return {};
}

}  // namespace

OutputFile::~OutputFile() {
  if (!committed_) {
    Discard();
  } else if (!kept_.empty()) {
    std::error_code ec;
    std::filesystem::remove(SystemPath(kept_), ec);
  }
}

std::string OutputFile::CannotWrite(const std::string& reason) const {
  return (kind_ == Kind::kStandardOutput ? std::string("cannot write to standard output")
                                         : "cannot write '" + path_ + "'") +
         ": " + reason;
}

bool OutputFile::Open(const std::string& path, std::string* error) {
  namespace fs = std::filesystem;
  path_ = path;
  completed_ = false;
  committed_ = false;
  if (path == "-") {
    kind_ = Kind::kStandardOutput;
    if (const std::string reason = Unwritable(stdout); !reason.empty()) {
      *error = CannotWrite(reason);
      return false;
    }
    // As gzip does: what we write is for a file or another program, and
    // would only garble a terminal.
    if (IsTerminal(stdout)) {
      *error = CannotWrite(
          "it is a terminal; send it to a file or a program (> file, | program), or name a file "
          "instead of '-'");
      return false;
    }
    LetBrokenPipesFailWrites();
    stream_ = stdout;
    UseBinaryMode(stream_);
    return true;
  }
  std::error_code ec;
  const fs::file_status status = fs::status(SystemPath(path), ec);  // of what a link leads to
  if (ec == std::errc::too_many_symbolic_link_levels) {
    *error = CannotWrite(ec.message());
    return false;
  }
  if (fs::is_directory(status)) {
    *error = CannotWrite("it is a directory");
    return false;
  }
  // A device, a pipe or a socket (/dev/null, /dev/stdout, a FIFO) is written
  // straight into: renaming a file over it would put a plain file in its
  // place, and there is no half-written file to hide.
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    kind_ = Kind::kStraight;
    LetBrokenPipesFailWrites();
    const ExitOnStop exit_on_stop(stop_, status_on_stop_);
    stream_ = OpenForWriting(path);
    if (!stream_) {
      *error = CannotWrite(std::strerror(errno));
      return false;
    }
    return true;
  }
  // Through a symbolic link (or a chain of them, even one that leads nowhere
  // yet), the file it leads to is replaced and the links kept.
  fs::path target = SystemPath(path);
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  target_ = PathText(target);
  // What would make the commit fail is known now: refused before any work.
  if (const std::string reason = ReplaceRefusal(target_, kTemporarySuffix); !reason.empty()) {
    *error = CannotWrite(reason);
    return false;
  }
  kind_ = Kind::kUnnamed;
  stream_ = CreateUnnamedFile(PathText(target.parent_path()));
  if (stream_) return true;
  kind_ = Kind::kTemporary;
  std::FILE* stream = nullptr;
  staged_ = TemporaryName(target_, [&stream](const std::string& name) {
    stream = CreateNewFile(name);  // never one that is already there
    return stream != nullptr;
  });
  if (staged_.empty()) {
    *error = CannotWrite(std::strerror(errno));
    return false;
  }
  stream_ = stream;
  return true;
}

bool OutputFile::Complete(std::string* error) {
  if (completed_) return true;
  if (!stream_) return false;
  std::string reason = WriteFailure(stream_);
  if (reason.empty() && kind_ != Kind::kStandardOutput) {
    std::FILE* const stream = stream_;
    stream_ = nullptr;
    if (kind_ == Kind::kUnnamed) {
      staged_ = TemporaryName(target_, [stream](const std::string& name) { return NameFile(stream, name); });
      if (staged_.empty()) reason = std::strerror(errno);
    }
    if (std::fclose(stream) != 0 && reason.empty()) reason = std::strerror(errno);
    // What the file was checked for at the start, asked again now that it
    // is written: a file another user has made in a sticky folder since.
    if (reason.empty() && !staged_.empty()) reason = ReplaceRefusal(target_, kTemporarySuffix);
  }
  if (!reason.empty()) {
    *error = CannotWrite(reason);
    Discard();
    return false;
  }
  completed_ = true;
  return true;
}

bool OutputFile::Commit(std::string* error) {
  if (!Complete(error)) return false;
  if (!staged_.empty()) {
    std::string reason;
    std::string aside = TemporaryName(target_, [](const std::string& name) {
      std::error_code ec;
      if (!std::filesystem::exists(std::filesystem::symlink_status(SystemPath(name), ec))) return true;
      errno = EEXIST;
      return false;
    });
    if (!PutInPlace(staged_, target_, aside, &kept_, &reason)) {
      *error = CannotWrite(reason);
      return false;
    }
    staged_.clear();
  }
  committed_ = true;
  return true;
}

void OutputFile::Discard() {
  std::error_code ec;
  if (committed_) {
    // Taken back: the target is as it was. What was written straight into a
    // device or a pipe cannot be.
    if (!kept_.empty()) {
      std::filesystem::rename(SystemPath(kept_), SystemPath(target_), ec);
    } else if (kind_ == Kind::kUnnamed || kind_ == Kind::kTemporary) {
      std::filesystem::remove(SystemPath(target_), ec);
    }
    kept_.clear();
    committed_ = false;
    return;
  }
  if (stream_ && kind_ != Kind::kStandardOutput) std::fclose(stream_);
  stream_ = nullptr;
  if (!staged_.empty()) {
    std::filesystem::remove(SystemPath(staged_), ec);
    staged_.clear();
  }
}

}  // namespace curveshow
