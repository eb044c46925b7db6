#include "app/outputs/distinct_outputs.h"

#include <string>
#include <vector>

#include "app/outputs/output_file.h"

namespace curveshow {

std::optional<UsageError> CheckOutputsApart(const Options& o) {
  std::vector<std::pair<const char*, const std::string*>> outputs;
  for (const auto& output :
       {std::pair{"--png", &o.png_path}, std::pair{"--log", &o.log_path}, std::pair{"--record", &o.record_path},
        std::pair{"--contact-sheet", &o.contact_sheet_path}}) {
    if (!output.second->empty()) outputs.push_back(output);
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      const auto& [a_option, a] = outputs[i];
      const auto& [b_option, b] = outputs[j];
      if (SameOutputFile(*a, *b)) {
        return UsageError{std::string(a_option) + " " + Quoted(*a) + " and " + b_option + " " + Quoted(*b) +
                          " would write the same file"};
      }
    }
  }
  return std::nullopt;
}

}  // namespace curveshow
