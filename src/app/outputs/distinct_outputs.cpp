#include "app/outputs/distinct_outputs.h"

#include <string>
#include <vector>

#include "platform/files.h"

namespace curveshow {
namespace {

struct Output {
  const char* option;
  const std::string* path;
  std::optional<FileId> id;
  std::string name;  // made whole, as the system resolves it
};

}  // namespace

std::optional<UsageError> CheckOutputsApart(const Options& o) {
  std::vector<Output> outputs;
  for (const auto& [option, path] :
       {std::pair{"--png", &o.png_path}, std::pair{"--log", &o.log_path}, std::pair{"--record", &o.record_path},
        std::pair{"--contact-sheet", &o.contact_sheet_path}}) {
    if (path->empty()) continue;
    Output output{option, path, *path == "-" ? IdentifyStandardOutput() : IdentifyFile(*path),
                  *path == "-" ? *path : WholePath(*path)};
    if (output.id && output.id->null_device) continue;
    outputs.push_back(output);
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      const Output& a = outputs[i];
      const Output& b = outputs[j];
      if ((a.id && a.id == b.id) || SameWholePath(a.name, b.name)) {
        return UsageError{std::string(a.option) + " " + Quoted(*a.path) + " and " + b.option + " " + Quoted(*b.path) +
                          " would write the same file"};
      }
    }
  }
  return std::nullopt;
}

}  // namespace curveshow
