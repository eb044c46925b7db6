/*
 * Refuses a command line where two given outputs name one file. Each pair is compared with
 * SameOutputFile, and the first clash is reported.
 */
#include "app/outputs/distinct_outputs.h"

#include <string>
#include <vector>

#include "app/outputs/output_file.h"

namespace curveshow {

std::optional<UsageError> CheckOutputsApart(const Options& o) {
  std::vector<std::pair<std::string_view, const std::string*>> outputs;
  for (const OutputSpec* output : OutputsAsListed()) {
    // Outputs left empty were not asked for and take no part.
    if (!(o.*output->path).empty()) outputs.emplace_back(output->option, &(o.*output->path));
  }
  // Pairs are checked in listed order, so the error names the earlier option first.
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      const auto& [a_option, a] = outputs[i];
      const auto& [b_option, b] = outputs[j];
      if (SameOutputFile(*a, *b)) {
        return UsageError{std::string(a_option) + " " + Quoted(*a) + " and " + std::string(b_option) + " " +
                          Quoted(*b) + " would write the same file"};
      }
    }
  }
  return std::nullopt;
}

}  // namespace curveshow
