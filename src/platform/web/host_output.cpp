// Outputs through the host's functions: Module.host in the module's loader,
// which Node's entry (curveshow-node.mjs) provides. The C library's stream is
// a cookie stream whose writes go there in the stream's own blocks.
#include "platform/host_output.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace curveshow {
namespace {

// Each returns 0 (or a handle) on success; on failure a negative number,
// and the reason is then had from HostReason.
// clang-format off
EM_JS(int, HostOpen, (const char* path), {
  try {
    return Module['host'].open(UTF8ToString(path));
  } catch (error) {
    Module['hostReason'] = String(error.reason || error.message || error);
    return -1;
  }
});
EM_JS(int, HostWrite, (int handle, const char* bytes, int size), {
  try {
    Module['host'].write(handle, HEAPU8.subarray(bytes, bytes + size));
    return 0;
  } catch (error) {
    Module['hostReason'] = String(error.reason || error.message || error);
    return -1;
  }
});
EM_JS(int, HostClose, (int handle, int keep), {
  try {
    Module['host'].close(handle, keep != 0);
    return 0;
  } catch (error) {
    Module['hostReason'] = String(error.reason || error.message || error);
    return -1;
  }
});
EM_JS(char*, HostReason, (), {
  const text = Module['hostReason'] || 'the host writes no files';
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});
// clang-format on

std::string TakeReason() {
  char* text = HostReason();
  std::string reason(text);
  std::free(text);
  return reason;
}

// A failed write sets the stream's error flag; the reason waits in the host.
ssize_t WriteCookie(void* cookie, const char* bytes, size_t size) {
  const int handle = static_cast<int>(reinterpret_cast<std::intptr_t>(cookie));
  if (HostWrite(handle, bytes, static_cast<int>(size)) != 0) return -1;
  return static_cast<ssize_t>(size);
}

}  // namespace

bool HostOutput::Open(const std::string& path, std::string* reason) {
  const bool has_host = EM_ASM_INT({ return Module['host'] ? 1 : 0; });
  handle_ = has_host ? HostOpen(path.c_str()) : -1;
  if (handle_ < 0) {
    *reason = TakeReason();
    return false;
  }
  cookie_io_functions_t functions{};
  functions.write = WriteCookie;
  stream_ = fopencookie(reinterpret_cast<void*>(static_cast<std::intptr_t>(handle_)), "w", functions);
  // Lines are put together in the caller's own buffer: the stream need not
  // keep another.
  if (stream_) std::setvbuf(stream_, nullptr, _IONBF, 0);
  return stream_ != nullptr;
}

bool HostOutput::Commit(std::string* reason) {
  if (!stream_) return false;
  const bool written = std::fflush(stream_) == 0 && !std::ferror(stream_);
  std::fclose(stream_);
  stream_ = nullptr;
  if (!written) *reason = TakeReason();
  const int handle = handle_;
  handle_ = -1;
  if (HostClose(handle, written ? 1 : 0) != 0) {
    if (written) *reason = TakeReason();
    return false;
  }
  return written;
}

HostOutput::~HostOutput() {
  if (stream_) std::fclose(stream_);
  if (handle_ >= 0) HostClose(handle_, 0);
}

}  // namespace curveshow
