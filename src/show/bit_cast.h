// The bits of one type as another, as std::bit_cast gives them. Some
// standard libraries (emscripten's libc++ 13) lack std::bit_cast; copying
// the bytes is the same thing.
#pragma once

#include <bit>
#include <cstring>

namespace curveshow {

template <typename To, typename From>
To BitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  To to;
  std::memcpy(&to, &from, sizeof(To));
  return to;
#endif
}

}  // namespace curveshow
