#include "platform/files.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/vfs.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace curveshow {
namespace {

// A file-size limit (ulimit -f) would otherwise end the program by SIGXFSZ,
// with no message and its temporary file left behind; ignored, the write
// fails with EFBIG and the normal error road says so. Every output file is
// made through here, so this is set before the first byte is written.
void LetLimitsFailWrites() { std::signal(SIGXFSZ, SIG_IGN); }

std::FILE* StreamOf(int fd) {
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR ? "wb+" : "wb");
  if (!file) {
    const int saved = errno;
    close(fd);
    errno = saved;
  }
  return file;
}

}  // namespace

std::filesystem::path SystemPath(const std::string& path) { return path; }

std::string PathText(const std::filesystem::path& path) { return path.string(); }

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string LeafOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folders of /proc and /sys, whose names the kernel makes up: a file
// there is written as itself, and their links (/proc/self/fd/N, to a pipe
// or a deleted file) lead to no name a file could be put at.
bool IsSystemFolder(const std::string& folder) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  constexpr long kProcMagic = 0x9fa0, kSysMagic = 0x62656572;
  struct statfs system;
  return statfs(folder.c_str(), &system) == 0 && (system.f_type == kProcMagic || system.f_type == kSysMagic);
#else
  // Node's file system says nothing true of file systems; the names tell.
  const std::string whole = folder + "/";
  return whole.rfind("/proc/", 0) == 0 || whole.rfind("/sys/", 0) == 0 || whole == "/dev/fd/";
#endif
}

// Whether the folder lists the program's own descriptors.
bool IsOwnDescriptorFolder(const std::string& folder) {
  if (folder == "/dev/fd" || folder == "/proc/self/fd" || folder == "/proc/thread-self/fd") return true;
#if defined(__EMSCRIPTEN__)
  return false;
#else
  struct stat own, given;
  return stat("/proc/self/fd", &own) == 0 && stat(folder.c_str(), &given) == 0 && own.st_dev == given.st_dev &&
         own.st_ino == given.st_ino;
#endif
}

int DescriptorNumber(const std::string& leaf) {
  if (leaf.empty() || leaf.size() > 9 || leaf.find_first_not_of("0123456789") != std::string::npos) return -1;
  const int fd = std::stoi(leaf);
#if defined(__EMSCRIPTEN__)
  // Under Node the folder lists Node's descriptors, which are the
  // program's only for the standard three; any other is opened by its name.
  if (fd > 2) return -1;
#endif
  return fd;
}

}  // namespace

OutputPlace PlaceOfOutput(const std::string& given) {
  OutputPlace place;
  std::string name = given;
  for (int hops = 0;; ++hops) {
    const std::string folder = FolderOf(name);
    place.path = name;
    if (IsSystemFolder(folder)) {
      place.kind = OutputPlace::Kind::kWrittenInto;
      if (IsOwnDescriptorFolder(folder)) {
        place.descriptor = DescriptorNumber(LeafOf(name));
        if (place.descriptor >= 0) place.kind = OutputPlace::Kind::kDescriptor;
      }
      return place;
    }
    struct stat at;
    if (lstat(name.c_str(), &at) != 0) {
      if (errno != ENOENT) place.refusal = std::strerror(errno);
      return place;  // nothing there yet: made at the end
    }
    if (S_ISDIR(at.st_mode)) {
      place.refusal = "it is a directory";
      return place;
    }
    if (!S_ISLNK(at.st_mode)) {
      if (!S_ISREG(at.st_mode)) place.kind = OutputPlace::Kind::kWrittenInto;
      return place;
    }
    if (hops == 40) {
      place.refusal = std::strerror(ELOOP);
      return place;
    }
    // Any user may plant a link in a sticky folder anyone writes to (/tmp):
    // one that is neither the user's nor the folder owner's leads where
    // another user chose.
    struct stat shared;
    if (stat(folder.c_str(), &shared) == 0 && (shared.st_mode & S_ISVTX) != 0 && (shared.st_mode & S_IWOTH) != 0 &&
        at.st_uid != geteuid() && at.st_uid != shared.st_uid) {
      place.refusal = (name == given ? std::string("it") : "'" + name + "'") +
                      " is another user's symbolic link in a folder anyone may write to, and is not followed";
      return place;
    }
    std::string next(static_cast<std::size_t>(at.st_size > 0 ? at.st_size : 4096) + 1, '\0');
    const ssize_t length = readlink(name.c_str(), next.data(), next.size());
    if (length < 0) {
      place.refusal = std::strerror(errno);
      return place;
    }
    next.resize(static_cast<std::size_t>(length));
    name = next.front() == '/' ? next : folder + "/" + next;
  }
}

std::FILE* OpenToWriteInto(const std::string& path) {
  return StreamOf(open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
}

std::FILE* OpenDescriptor(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return nullptr;
  if ((flags & O_ACCMODE) == O_RDONLY) {
    errno = EBADF;
    return nullptr;
  }
  return StreamOf(fcntl(fd, F_DUPFD_CLOEXEC, 3));
}

// "x" (C11): the file must not exist yet.
std::FILE* CreateNewFile(const std::string& path) {
  LetLimitsFailWrites();
  return std::fopen(path.c_str(), "wb+x");
}

std::FILE* CreateUnnamedFile(const std::string& folder) {
  LetLimitsFailWrites();
#ifdef O_TMPFILE
  // Readable too: ffmpeg opens it afresh through /dev/fd, and an MP4 is read
  // back to move its index to the front.
  return StreamOf(open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
#else
  (void)folder;
  errno = EOPNOTSUPP;
  return nullptr;
#endif
}

bool NameFile(std::FILE* stream, const std::string& path) {
  const int fd = fileno(stream);
  // Linking by descriptor needs a privilege; through /proc it needs none.
  // (Both ways are Linux's; elsewhere unnamed files are not made at all.)
#ifdef AT_EMPTY_PATH
  if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno == EEXIST) return false;
#endif
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

void TakeOwnerAndMode(std::FILE* stream, const std::string& path) {
  struct stat old;
  if (lstat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
  const int fd = fileno(stream);
  // The owner first: a change of owner clears the set-user-ID bits.
  if (fchown(fd, old.st_uid, old.st_gid) != 0) (void)!fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  fchmod(fd, old.st_mode & 07777);
}

int NameCount(const std::string& path) {
  struct stat old;
  if (lstat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return 0;
  return static_cast<int>(old.st_nlink);
}

std::FILE* OpenToRewrite(const std::string& path) {
  LetLimitsFailWrites();
  return StreamOf(open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
}

bool PutInPlace(const std::string& file, const std::string& path, const std::string& aside, std::string* kept,
                std::string* error) {
  kept->clear();
  const auto fail = [error](int code) {
    *error = std::strerror(code);
    return false;
  };
  struct stat old;
#ifdef RENAME_EXCHANGE
  // Linux swaps the two names in one step: the old file is then under the
  // new one's temporary name.
  if (renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
    if (lstat(file.c_str(), &old) == 0 && S_ISDIR(old.st_mode)) {
      renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE);
      return fail(EISDIR);
    }
    *kept = file;
    return true;
  }
  // Nothing has the name (or the folder is gone): the file takes it, unless
  // one appeared just now.
  if (errno == ENOENT && renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Other errors are final; these say that the file system cannot swap (or
  // refuse to replace), and the steps below can.
  if (errno != EINVAL && errno != ENOSYS && errno != EEXIST) return fail(errno);
#endif
  // The old file is given a second name, or where the file system has only
  // one name for a file, moved to it; then the new file is renamed over.
  bool linked = false;
  if (lstat(path.c_str(), &old) == 0) {
    if (S_ISDIR(old.st_mode)) return fail(EISDIR);
    linked = linkat(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), 0) == 0;
    if (!linked && std::rename(path.c_str(), aside.c_str()) != 0) return fail(errno);
    *kept = aside;
  } else if (errno != ENOENT) {
    return fail(errno);
  }
  if (std::rename(file.c_str(), path.c_str()) == 0) return true;
  const int saved = errno;
  if (linked) {
    unlink(aside.c_str());
  } else if (!kept->empty()) {
    std::rename(aside.c_str(), path.c_str());
  }
  kept->clear();
  return fail(saved);
}

std::string ReplaceRefusal(const std::string& path, std::size_t spare) {
  const std::string folder = FolderOf(path);
  const std::string name = LeafOf(path);
  errno = 0;
  const long name_max = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (name_max > 0 && name.size() + spare > static_cast<std::size_t>(name_max)) {
    return std::string(std::strerror(ENAMETOOLONG)) + " (at most " + std::to_string(name_max - spare) +
           " bytes here, to leave room for the temporary name it is written under)";
  }
  // A sticky folder (such as /tmp) lets only the file's owner, the folder's
  // owner or root remove or replace a file in it.
  struct stat dir, file;
  if (stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) != 0 && lstat(path.c_str(), &file) == 0) {
    const uid_t me = geteuid();
    if (me != 0 && file.st_uid != me && dir.st_uid != me) {
      return std::string(std::strerror(EPERM)) +
             " (another user's file, in a folder where only a file's owner may "
             "replace it)";
    }
  }
  return {};
}

std::string Unwritable(std::FILE* stream) {
  const int flags = fcntl(fileno(stream), F_GETFL);
  if (flags < 0) return std::strerror(errno);
  if ((flags & O_ACCMODE) == O_RDONLY) return std::strerror(EBADF);
  return {};
}

void LetBrokenPipesFailWrites() { std::signal(SIGPIPE, SIG_IGN); }

#if defined(__EMSCRIPTEN__)
namespace {

// Under Node (the module's files are Node's own), a descriptor that was
// closed when Node started is one Node has put on the null device, open for
// reading and writing, which no shell's redirection does (">" opens for
// writing only); Linux shows how it is open. Elsewhere none is taken for
// closed.
bool ClosedBeforeNode(int fd) {
  char link[16] = {};
  const std::string at = "/proc/self/fd/" + std::to_string(fd);
  if (readlink(at.c_str(), link, sizeof link - 1) != 9 || std::strcmp(link, "/dev/null") != 0) return false;
  std::FILE* info = std::fopen(("/proc/self/fdinfo/" + std::to_string(fd)).c_str(), "r");
  if (!info) return false;
  unsigned flags = 0;
  bool found = false;
  for (char line[128]; !found && std::fgets(line, sizeof line, info);) {
    found = std::sscanf(line, "flags: %o", &flags) == 1;
  }
  std::fclose(info);
  return found && (flags & O_ACCMODE) == O_RDWR;
}

}  // namespace
#endif

void HoldStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
#if defined(__EMSCRIPTEN__)
    if (ClosedBeforeNode(fd)) {
      // Opened again in its place, by name, for reading only.
      const int held = open("/dev/null", O_RDONLY);
      if (held >= 0) {
        dup2(held, fd);
        close(held);
      }
      continue;
    }
#endif
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // open takes the lowest free descriptor, which is this one.
    const int held = open("/dev/null", O_RDONLY);
    if (held >= 0 && held != fd) close(held);
  }
}

void UseBinaryMode(std::FILE*) {}

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

int TerminalColumns(std::FILE* stream) {
#ifdef TIOCGWINSZ
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0) return size.ws_col;
#else
  (void)stream;
#endif
  return 0;
}

namespace {

std::optional<FileId> IdOf(const struct stat& status) {
  FileId id{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), false};
  struct stat null_status;
  id.null_device =
      S_ISCHR(status.st_mode) && stat("/dev/null", &null_status) == 0 && null_status.st_rdev == status.st_rdev;
  return id;
}

}  // namespace

std::optional<FileId> IdentifyFile(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return IdOf(status);
}

std::optional<FileId> IdentifyDescriptor(int fd) {
  struct stat status;
  if (fstat(fd, &status) != 0) return std::nullopt;
  return IdOf(status);
}

bool IsNullDeviceName(const std::string& path) { return path == "/dev/null"; }

std::string WholePath(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path name = fs::weakly_canonical(fs::absolute(path, error), error);
  if (error) name = fs::absolute(path, error);
  return name.lexically_normal().string();
}

bool SameWholePath(const std::string& a, const std::string& b) { return a == b; }

}  // namespace curveshow
