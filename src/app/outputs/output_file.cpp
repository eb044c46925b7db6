#include "app/outputs/output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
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

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(SystemPath(path), ec));
}

// A file beside target that nobody sees (or, where the system cannot make
// one, under a temporary name, set in *name). Null with errno set.
std::FILE* CreateHiddenFile(const std::string& target, std::string* name) {
  name->clear();
  if (std::FILE* stream = CreateUnnamedFile(PathText(SystemPath(target).parent_path()))) return stream;
  std::FILE* stream = nullptr;
  *name = TemporaryName(target, [&stream](const std::string& candidate) {
    stream = CreateNewFile(candidate);  // never one that is already there
    return stream != nullptr;
  });
  return stream;
}

// Copies everything from the start of `from` to `to`; the system's reason
// if a read or a write failed, or empty.
std::string Copy(std::FILE* from, std::FILE* to) {
  std::rewind(from);
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, from)) > 0;) {
    if (std::fwrite(buffer, 1, n, to) != n) break;
  }
  if (std::ferror(from)) return std::strerror(errno);
  return WriteFailure(to);
}

}  // namespace

OutputFile::~OutputFile() {
  if (!committed_) {
    Discard();
  } else if (!kept_.empty()) {
    std::error_code ec;
    std::filesystem::remove(SystemPath(kept_), ec);
  }
  if (old_copy_) {
    std::fclose(old_copy_);
    std::error_code ec;
    if (!old_copy_name_.empty()) std::filesystem::remove(SystemPath(old_copy_name_), ec);
  }
}

std::string OutputFile::CannotWrite(const std::string& reason) const {
  return (kind_ == Kind::kStandardOutput ? std::string("cannot write to standard output")
                                         : "cannot write '" + path_ + "'") +
         ": " + reason;
}

bool OutputFile::Open(const std::string& path, std::string* error) {
  path_ = path;
  completed_ = false;
  committed_ = false;
  borrowed_ = false;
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
    borrowed_ = true;
    UseBinaryMode(stream_);
    return true;
  }
  const OutputPlace place = PlaceOfOutput(path);
  if (!place.refusal.empty()) {
    *error = CannotWrite(place.refusal);
    return false;
  }
  kind_ = Kind::kInto;
  switch (place.kind) {
    case OutputPlace::Kind::kDescriptor:
      // Written into as "-" writes standard output: where the shell opened
      // it to append (>> file), the file keeps what it held.
      LetBrokenPipesFailWrites();
      if (place.descriptor == 1 || place.descriptor == 2) {
        stream_ = place.descriptor == 1 ? stdout : stderr;
        if (const std::string reason = Unwritable(stream_); !reason.empty()) {
          stream_ = nullptr;
          *error = CannotWrite(reason);
          return false;
        }
        borrowed_ = true;
        UseBinaryMode(stream_);
        return true;
      }
      stream_ = OpenDescriptor(place.descriptor);
      break;
    case OutputPlace::Kind::kWrittenInto: {
      // A device, a pipe or a socket (/dev/null, a FIFO) is written straight
      // into: renaming a file over it would put a plain file in its place,
      // and there is no half-written file to hide.
      LetBrokenPipesFailWrites();
      const ExitOnStop exit_on_stop(stop_, status_on_stop_);
      stream_ = OpenToWriteInto(place.path);
      break;
    }
    case OutputPlace::Kind::kFile: target_ = place.path; return OpenFile(error);
  }
  if (!stream_) {
    *error = CannotWrite(std::strerror(errno));
    return false;
  }
  return true;
}

bool OutputFile::OpenFile(std::string* error) {
  // What would make the commit fail is known now: refused before any work.
  if (const std::string reason = ReplaceRefusal(target_, kTemporarySuffix); !reason.empty()) {
    *error = CannotWrite(reason);
    return false;
  }
  stream_ = CreateHiddenFile(target_, &staged_);
  if (!stream_) {
    *error = CannotWrite(std::strerror(errno));
    return false;
  }
  kind_ = staged_.empty() ? Kind::kUnnamed : Kind::kTemporary;
  return true;
}

bool OutputFile::Complete(std::string* error) {
  if (completed_) return true;
  if (!stream_) return false;
  std::string reason = WriteFailure(stream_);
  if (reason.empty() && kind_ == Kind::kInto) {
    std::FILE* const stream = stream_;
    stream_ = nullptr;
    if (!borrowed_ && std::fclose(stream) != 0) reason = std::strerror(errno);
  }
  // What the file was checked for at the start, asked again now that it is
  // written: a file another user has made in a sticky folder since.
  if (reason.empty() && (kind_ == Kind::kUnnamed || kind_ == Kind::kTemporary)) {
    reason = ReplaceRefusal(target_, kTemporarySuffix);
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
  if (committed_) return true;
  if (kind_ == Kind::kUnnamed || kind_ == Kind::kTemporary) {
    const bool done = NameCount(target_) > 1 ? WriteThrough(error) : PutInPlace(error);
    if (!done) return false;
  }
  committed_ = true;
  return true;
}

// Named in as few steps as the system allows: a target that is not there
// yet is taken at once; an unnamed file that replaces one is first given a
// temporary name, then the two names swap.
bool OutputFile::PutInPlace(std::string* error) {
  TakeOwnerAndMode(stream_, target_);
  std::string reason;
  if (kind_ == Kind::kUnnamed) {
    if (!Exists(target_) && NameFile(stream_, target_)) {
      CloseStream();
      return true;
    }
    staged_ = TemporaryName(target_, [this](const std::string& name) { return NameFile(stream_, name); });
    if (staged_.empty()) reason = std::strerror(errno);
  }
  if (std::fclose(stream_) != 0 && reason.empty()) reason = std::strerror(errno);
  stream_ = nullptr;
  if (reason.empty()) {
    const std::string aside = TemporaryName(target_, [](const std::string& name) {
      if (!Exists(name)) return true;
      errno = EEXIST;
      return false;
    });
    if (curveshow::PutInPlace(staged_, target_, aside, &kept_, &reason)) {
      staged_.clear();
      return true;
    }
  }
  *error = CannotWrite(reason);
  Discard();
  return false;
}

// As editors do for a file with other names: its contents are written
// afresh under every name at once. What it held is kept aside first, to be
// put back if the run fails later.
bool OutputFile::WriteThrough(std::string* error) {
  std::string reason;
  std::FILE* old = std::fopen(PathText(SystemPath(target_)).c_str(), "rb");
  old_copy_ = old ? CreateHiddenFile(target_, &old_copy_name_) : nullptr;
  if (!old_copy_) {
    reason = std::strerror(errno);
  } else {
    reason = Copy(old, old_copy_);
  }
  if (old) std::fclose(old);
  std::FILE* target = reason.empty() ? OpenToRewrite(target_) : nullptr;
  if (reason.empty() && !target) reason = std::strerror(errno);
  if (reason.empty()) {
    reason = Copy(stream_, target);
    if (std::fclose(target) != 0 && reason.empty()) reason = std::strerror(errno);
    if (!reason.empty()) {
      // Half rewritten: what it held goes back.
      if (std::FILE* back = OpenToRewrite(target_)) {
        Copy(old_copy_, back);
        std::fclose(back);
      }
    }
  }
  if (!reason.empty()) {
    *error = CannotWrite(reason);
    Discard();
    return false;
  }
  CloseStream();
  return true;
}

void OutputFile::CloseStream() {
  if (stream_ && !borrowed_) std::fclose(stream_);
  stream_ = nullptr;
  std::error_code ec;
  if (!staged_.empty()) std::filesystem::remove(SystemPath(staged_), ec);
  staged_.clear();
}

void OutputFile::Discard() {
  std::error_code ec;
  if (committed_) {
    // Taken back: the target is as it was. What was written straight into a
    // device or a pipe cannot be.
    if (old_copy_) {
      if (std::FILE* back = OpenToRewrite(target_)) {
        Copy(old_copy_, back);
        std::fclose(back);
      }
    } else if (!kept_.empty()) {
      std::filesystem::rename(SystemPath(kept_), SystemPath(target_), ec);
    } else if (kind_ == Kind::kUnnamed || kind_ == Kind::kTemporary) {
      std::filesystem::remove(SystemPath(target_), ec);
    }
    kept_.clear();
    committed_ = false;
    return;
  }
  CloseStream();
}

namespace {

// What an output's name comes to, for telling it from another's.
struct OutputIdentity {
  std::optional<FileId> id;
  std::string name;  // made whole, as the system resolves it
};

std::optional<OutputIdentity> IdentifyOutput(const std::string& path) {
  if (path == "-") return OutputIdentity{IdentifyDescriptor(1), "-"};
  if (IsNullDeviceName(path)) return std::nullopt;
  const OutputPlace place = PlaceOfOutput(path);
  OutputIdentity identity;
  identity.id =
      place.kind == OutputPlace::Kind::kDescriptor ? IdentifyDescriptor(place.descriptor) : IdentifyFile(place.path);
  if (identity.id && identity.id->null_device) return std::nullopt;
  if (place.kind != OutputPlace::Kind::kDescriptor) {
    identity.name = WholePath(place.path);
  } else if (place.descriptor != 1) {
    identity.name = "/dev/fd/" + std::to_string(place.descriptor);
  } else {
    identity.name = std::string(1, '-');  // standard output, as "-" names it
  }
  return identity;
}

}  // namespace

bool SameOutputFile(const std::string& a, const std::string& b) {
  const auto first = IdentifyOutput(a);
  const auto second = IdentifyOutput(b);
  if (!first || !second) return false;
  return (first->id && first->id == second->id) || SameWholePath(first->name, second->name);
}

}  // namespace curveshow
