// Files and streams, as each system makes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace curveshow {

// The program holds paths as UTF-8 text, as it was given them. These turn
// one into the standard library's path and back, for its file calls: where
// a narrow name would go through a code page that cannot hold every name
// (Windows), the path is made of wide characters.
std::filesystem::path SystemPath(const std::string& path);
std::string PathText(const std::filesystem::path& path);

// Where a name given for an output leads, as the program writes it. The
// links on the way are followed as the kernel follows them where it guards
// shared folders (fs.protected_symlinks): a link in a sticky folder anyone
// may write to is followed only if it is the user's own or the folder
// owner's; any other is refused, since another user planted it.
struct OutputPlace {
  enum class Kind {
    kFile,         // a plain file or nothing yet, at path: replaced by the finished output
    kWrittenInto,  // a device, pipe or socket, or a file of the system's (/proc, /sys): opened at path
    kDescriptor,   // one of the program's own open descriptors (/dev/stdout, /proc/self/fd/N)
  };
  Kind kind = Kind::kFile;
  std::string path;
  int descriptor = -1;
  std::string refusal;  // why nothing may be written there at all, or empty
};
OutputPlace PlaceOfOutput(const std::string& path);

// Opens what a kWrittenInto place names for writing bytes as they are, into
// it as it stands: nothing is created, and a file is not emptied. Null with
// errno set if it cannot.
std::FILE* OpenToWriteInto(const std::string& path);

// A stream of its own on the program's descriptor fd, writing into the same
// open file (appending where that appends); null with errno set if the
// descriptor is closed or open only for reading.
std::FILE* OpenDescriptor(int fd);

// Creates a file for reading and writing bytes as they are, failing with
// errno EEXIST if there is one at that path already.
std::FILE* CreateNewFile(const std::string& path);

// Creates a file with no name in that folder, for reading and writing bytes
// as they are: until NameFile gives it one it is nowhere to be seen, and if
// the program ends first, however it ends, the system takes it back. Null
// (errno says why) where the system or the folder's file system cannot make
// one; the caller then writes under a temporary name instead.
std::FILE* CreateUnnamedFile(const std::string& folder);

// Gives a file from CreateUnnamedFile a name that no file has yet, keeping
// the stream open; false with errno set (EEXIST if a file has it) if it
// cannot.
bool NameFile(std::FILE* stream, const std::string& path);

// Gives the new file the permissions of the plain file at path, and its
// owner and group where the user may; nothing if there is none.
void TakeOwnerAndMode(std::FILE* stream, const std::string& path);

// How many names the plain file at path has (1 for most files); 0 if there
// is none.
int NameCount(const std::string& path);

// Opens the plain file at path to write it afresh from its start, keeping
// its other names: emptied, never created, never through a link. Null with
// errno set if it cannot.
std::FILE* OpenToRewrite(const std::string& path);

// Moves the file named `file` to `path` in one step, and keeps what path held
// rather than removing it: *kept is then where that went, `file`'s name
// (where the system swaps the two names at once) or `aside` (a second name
// the old file is given beside path, so that it has a name at every moment),
// and empty if path held nothing. A folder at path is never replaced. On
// failure nothing has moved: returns false and sets *error to the system's
// reason.
bool PutInPlace(const std::string& file, const std::string& path, const std::string& aside, std::string* kept,
                std::string* error);

// Why a file could not replace the one at path (or take its name) when it is
// done, as far as can be known before it is written: the name with the
// spare bytes of a temporary name beside it is too long for its folder, or
// the folder lets only a file's owner replace it and the file is another
// user's. Empty if nothing stands in the way.
std::string ReplaceRefusal(const std::string& path, std::size_t spare);

// Why nothing can be written to the stream at all (its descriptor was closed
// when the program started, or is open only for reading), or empty.
std::string Unwritable(std::FILE* stream);

// A write to a pipe or socket whose reader has gone fails with EPIPE rather
// than ending the program, so it is reported as any failed write is.
void LetBrokenPipesFailWrites();

// Descriptors 0 to 2 that are closed are opened on the null device, read
// only: no file the program opens can take their place, and a write to them
// fails as it would on a closed descriptor. Called first thing.
void HoldStandardDescriptors();

// Writes to the stream go out as bytes as they are (a PNG on standard output
// must not have its line ends changed).
void UseBinaryMode(std::FILE* stream);

// Whether the stream leads to a terminal.
bool IsTerminal(std::FILE* stream);

// How many columns wide the terminal the stream leads to is now; 0 if it is
// not a terminal or does not say.
int TerminalColumns(std::FILE* stream);

// What tells one file from another whatever names lead to it: its device
// and inode (on Windows, its volume and file index).
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool null_device = false;  // it keeps nothing (/dev/null)
  bool operator==(const FileId&) const = default;
};

// The file a path names, through links; nothing if there is none.
std::optional<FileId> IdentifyFile(const std::string& path);

// The file the program's descriptor fd writes to (1: standard output);
// nothing if it is closed (or, on Windows, a console).
std::optional<FileId> IdentifyDescriptor(int fd);

// Whether the name is the null device's, which keeps nothing, as the system
// spells it (/dev/null; NUL, in any folder and with any extension, on
// Windows): a name, not a file, since Windows' null device has no file to
// look at.
bool IsNullDeviceName(const std::string& path);

// A path made whole as the system resolves it, for telling whether two paths
// name one file that may not exist yet: absolute, without "." and "..", and
// through the part that exists, its links followed (on Windows, its short
// 8.3 names made long).
std::string WholePath(const std::string& path);

// Whether two whole paths are one name to the system: on Windows, whose file
// systems ignore letter case, compared as they compare names; elsewhere byte
// for byte.
bool SameWholePath(const std::string& a, const std::string& b);

}  // namespace curveshow
