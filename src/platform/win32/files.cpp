// Every name goes to Windows in wide characters: the C runtime's narrow
// calls read names in the system's code page, which cannot hold most of
// the world's names (a name in Japanese on a Western system, say).
#include "platform/files.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/win32/text.h"

namespace curveshow {

std::filesystem::path SystemPath(const std::string& path) { return Widen(path); }

std::string PathText(const std::filesystem::path& path) { return Narrow(path.native()); }

namespace {

// A descriptor of the C runtime's as a stream, binary: a log's '\n' must
// not become "\r\n".
std::FILE* StreamOf(int fd, const char* mode) {
  if (fd < 0) return nullptr;
  std::FILE* file = _fdopen(fd, mode);
  if (!file) _close(fd);
  return file;
}

// A name's last part without its extension, as Windows looks for device
// names: "NUL", "nul.txt" and "C:\\x\\NUL" all name the null device.
std::wstring DeviceStem(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/:");
  std::wstring leaf = slash == std::wstring::npos ? path : path.substr(slash + 1);
  leaf = leaf.substr(0, leaf.find(L'.'));
  while (!leaf.empty() && leaf.back() == L' ') leaf.pop_back();
  return leaf;
}

}  // namespace

// Windows has no sticky folders and no /proc: a device or a pipe is written
// into, a folder refused, and a link followed to the file it leads to.
OutputPlace PlaceOfOutput(const std::string& given) {
  namespace fs = std::filesystem;
  OutputPlace place;
  place.path = given;
  if (IsNullDeviceName(given)) {
    place.kind = OutputPlace::Kind::kWrittenInto;
    return place;
  }
  std::error_code ec;
  const fs::file_status status = fs::status(SystemPath(given), ec);  // of what a link leads to
  if (ec == std::errc::too_many_symbolic_link_levels) {
    place.refusal = ec.message();
    return place;
  }
  if (fs::is_directory(status)) {
    place.refusal = "it is a directory";
    return place;
  }
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    place.kind = OutputPlace::Kind::kWrittenInto;
    return place;
  }
  fs::path target = SystemPath(given);
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  place.path = PathText(target);
  return place;
}

std::FILE* OpenToWriteInto(const std::string& path) { return _wfopen(Widen(path).c_str(), L"wb"); }

// Only standard output is the program's own, and it is written as "-".
std::FILE* OpenDescriptor(int) {
  errno = EBADF;
  return nullptr;
}

// The C runtime that mingw-w64 links (msvcrt.dll) refuses fopen's "x" as an
// invalid mode, so the file is created exclusively one level down.
std::FILE* CreateNewFile(const std::string& path) {
  return StreamOf(
      _wopen(Widen(path).c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE),
      "wb+");
}

// Windows has no file without a name: outputs are written under a temporary
// name and renamed.
std::FILE* CreateUnnamedFile(const std::string&) {
  errno = ENOSYS;
  return nullptr;
}

bool NameFile(std::FILE*, const std::string&) {
  errno = ENOSYS;
  return false;
}

// ReplaceFileW gives the new file the old one's attributes and security.
void TakeOwnerAndMode(std::FILE*, const std::string&) {}

int NameCount(const std::string& path) {
  const HANDLE file = CreateFileW(Widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  return known ? static_cast<int>(info.nNumberOfLinks) : 0;
}

std::FILE* OpenToRewrite(const std::string& path) {
  return StreamOf(_wopen(Widen(path).c_str(), _O_WRONLY | _O_TRUNC | _O_BINARY | _O_NOINHERIT), "wb");
}

// ReplaceFileW keeps the old file under the backup name, with the new one's
// attributes and security taken from it; it needs a file to replace.
bool PutInPlace(const std::string& file, const std::string& path, const std::string& aside, std::string* kept,
                std::string* error) {
  kept->clear();
  const std::wstring from = Widen(file), to = Widen(path), backup = Widen(aside);
  if (ReplaceFileW(to.c_str(), from.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    *kept = aside;
    return true;
  }
  DWORD code = GetLastError();
  if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
    // The old file was moved to the backup name and the new one could not
    // follow: the old one goes back.
    MoveFileExW(backup.c_str(), to.c_str(), 0);
  } else if (code == ERROR_FILE_NOT_FOUND && GetFileAttributesW(to.c_str()) == INVALID_FILE_ATTRIBUTES) {
    // Nothing has the name: the file takes it, unless one appeared just now.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    code = GetLastError();
  }
  *error = SystemMessage(code);
  return false;
}

// Windows' folders have no sticky bit, and its names are measured in UTF-16
// units by the calls that would refuse them.
std::string ReplaceRefusal(const std::string&, std::size_t) { return {}; }

std::string Unwritable(std::FILE*) { return {}; }

// Windows has no SIGPIPE: a write to a closed pipe fails already.
void LetBrokenPipesFailWrites() {}

void HoldStandardDescriptors() {}

void UseBinaryMode(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

bool IsTerminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

int TerminalColumns(std::FILE* stream) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  if (!GetConsoleScreenBufferInfo(console, &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

namespace {

std::optional<FileId> IdOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetFileInformationByHandle(handle, &info)) {
    return std::nullopt;
  }
  return FileId{info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                false};
}

}  // namespace

std::optional<FileId> IdentifyFile(const std::string& path) {
  const HANDLE file = CreateFileW(Widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  const auto id = IdOf(file);
  CloseHandle(file);
  return id;
}

std::optional<FileId> IdentifyDescriptor(int fd) {
  return IdOf(fd == 1 ? GetStdHandle(STD_OUTPUT_HANDLE) : reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
}

bool IsNullDeviceName(const std::string& path) {
  const std::wstring stem = DeviceStem(Widen(path));
  return CompareStringOrdinal(stem.c_str(), static_cast<int>(stem.size()), L"NUL", 3, TRUE) == CSTR_EQUAL;
}

namespace {

// What a call that fills a buffer of wide characters gives: it says how much
// room it needs when the buffer is too small, and 0 when it fails.
template <typename Call>
std::wstring Filled(Call call) {
  std::wstring text(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD length = call(text.data(), static_cast<DWORD>(text.size()));
    if (length == 0) return {};
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    text.resize(length);
  }
  return {};
}

}  // namespace

// GetFullPathNameW makes the path absolute as Windows opens it: "." and ".."
// resolved, '/' made '\\', trailing dots and spaces dropped. GetLongPathNameW
// turns short 8.3 names into long ones, but only of a path that exists: it
// is given the longest part of it that does.
std::string WholePath(const std::string& path) {
  // "\\?\" and "\\.\" hand a path to the system as it stands; the file
  // is the one the path names without them.
  std::wstring wide = Widen(path);
  if (wide.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    wide = L"\\" + wide.substr(7);
  } else if (wide.rfind(L"\\\\?\\", 0) == 0 || wide.rfind(L"\\\\.\\", 0) == 0) {
    wide = wide.substr(4);
  }
  const std::wstring full =
      Filled([&](wchar_t* buffer, DWORD size) { return GetFullPathNameW(wide.c_str(), size, buffer, nullptr); });
  if (full.empty()) return path;
  std::wstring::size_type end = full.size();
  for (;;) {
    const std::wstring part = full.substr(0, end);
    const std::wstring long_part =
        Filled([&](wchar_t* buffer, DWORD size) { return GetLongPathNameW(part.c_str(), buffer, size); });
    if (!long_part.empty()) return Narrow(long_part + full.substr(end));
    const auto slash = full.find_last_of(L'\\', end - 1);
    if (slash == std::wstring::npos || slash == 0) return Narrow(full);
    end = slash;
  }
}

// As NTFS and FAT compare names: letter by letter through the system's table
// of capitals, whatever the language.
bool SameWholePath(const std::string& a, const std::string& b) {
  const std::wstring wide_a = Widen(a), wide_b = Widen(b);
  return CompareStringOrdinal(wide_a.c_str(), static_cast<int>(wide_a.size()), wide_b.c_str(),
                              static_cast<int>(wide_b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace curveshow
