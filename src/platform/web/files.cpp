// The web build has no file system in its module (outputs go through the
// host: platform/host_output.h); what the native outputs would need from
// the system is refused here.
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace curveshow {

std::FILE* CreateNewFile(const std::string&) {
  errno = ENOSYS;
  return nullptr;
}

std::FILE* CreateUnnamedFile(const std::string&) {
  errno = ENOSYS;
  return nullptr;
}

bool NameFile(std::FILE*, const std::string&, std::string* error) {
  *error = "this build has no files of its own";
  return false;
}

void UseBinaryMode(std::FILE*) {}

bool IsTerminal(std::FILE*) { return false; }

}  // namespace curveshow
