#include "app/cli/messages.h"

#include <cstdio>

namespace curveshow {

void AppendHexByte(std::string* out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out->push_back(kHex[byte >> 4]);
  out->push_back(kHex[byte & 15]);
}

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto escape_byte = [&](unsigned char c) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += "\\x"; AppendHexByte(&out, c);
    }
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) {
      escape_byte(c);
      ++i;
      continue;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // A character of several bytes is kept whole if it is well formed and
    // not one of the C1 controls (U+0080 to U+009F, which some terminals
    // obey); anything else is shown byte by byte.
    const std::size_t length = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    bool whole = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; whole && k < length; ++k) {
      whole = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
    }
    if (whole && length == 2 && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0) {
      out += "\\u00";
      AppendHexByte(&out, static_cast<unsigned char>(text[i + 1]));  // U+0080 to U+009F
      i += 2;
    } else if (whole) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      escape_byte(c);
      ++i;
    }
  }
  return out;
}

std::string Quoted(std::string_view value) {
  std::string quoted(1, '\'');
  quoted += EscapeControls(value);
  quoted += '\'';
  return quoted;
}

std::string DescribeFault(const FaultReport& fault) {
  const std::string what = fault.kind == FaultKind::kOverflow ? "overflow" : "division by zero";
  if (fault.scene == 0) return "run-time fault while setting up the show: " + what;
  std::string where = "run-time fault in scene " + std::to_string(fault.scene);
  where += fault.step == 0 ? ", before its first step" : ", step " + std::to_string(fault.step);
  return where + ": " + what;
}

void Complain(const std::string& message) {
  // One line, whatever a file name or a system message holds.
  std::fprintf(stderr, "curveshow: %s\n", EscapeControls(message).c_str());
}

}  // namespace curveshow
