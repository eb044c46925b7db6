// Every name goes to Windows in wide characters: the C runtime's narrow
// calls read names in the system's code page, which cannot hold most of
// the world's names (a name in Japanese on a Western system, say).
#include "platform/files.h"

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

std::FILE* OpenForWriting(const std::string& path) { return _wfopen(Widen(path).c_str(), L"wb"); }

// The C runtime that mingw-w64 links (msvcrt.dll) refuses fopen's "x" as an
// invalid mode, so the file is created exclusively one level down.
std::FILE* CreateNewFile(const std::string& path) {
  // Binary: a log's '\n' must not become "\r\n".
  const int fd =
      _wopen(Widen(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = _fdopen(fd, "wb");
  if (!file) _close(fd);
  return file;
}

// Windows has no file without a name: outputs are written under a temporary
// name and renamed.
std::FILE* CreateUnnamedFile(const std::string&) {
  errno = ENOSYS;
  return nullptr;
}

bool NameFile(std::FILE*, const std::string&, std::string* error) {
  *error = "files without a name are not made on Windows";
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

}  // namespace curveshow
