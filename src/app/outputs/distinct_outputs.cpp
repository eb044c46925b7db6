#include "app/outputs/distinct_outputs.h"

#include <string>
#include <vector>

#include "platform/files.h"

namespace curveshow {
namespace {

struct Output {
  std::string_view option;
  const std::string* path;
  std::optional<FileId> id;
  std::string name;  // made whole, as the system resolves it
};

}  // namespace

std::optional<UsageError> CheckOutputsApart(const Options& o) {
  std::vector<Output> outputs;
  for (const OutputSpec* spec : OutputsAsListed()) {
    const std::string* path = &(o.*spec->path);
    if (path->empty()) continue;
    Output output{spec->option, path, *path == "-" ? IdentifyStandardOutput() : IdentifyFile(*path),
                  *path == "-" ? *path : WholePath(*path)};
    if (output.id && output.id->null_device) continue;
    outputs.push_back(output);
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      const Output& a = outputs[i];
      const Output& b = outputs[j];
      if ((a.id && a.id == b.id) || SameWholePath(a.name, b.name)) {
        return UsageError{std::string(a.option) + " " + Quoted(*a.path) + " and " + std::string(b.option) + " " +
                          Quoted(*b.path) + " would write the same file"};
      }
    }
  }
  return std::nullopt;
}

}  // namespace curveshow
