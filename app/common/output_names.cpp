/*
 * Detects outputs that would land on an input or on another output, and returns the first clash as
 * a message for the user.
 */
#include "app/common/output_names.h"

#include <fmt/format.h>

#include "app/common/staged_file.h"

namespace app {

namespace fs = std::filesystem;

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  // When both exist, equivalent compares the files themselves, so a link and its target match.
  if (fs::exists(a, error) && fs::exists(b, error)) return fs::equivalent(a, b, error);
  // When either is missing, the paths are compared as absolute ones with the existing part
  // resolved.
  fs::path place_a = fs::weakly_canonical(fs::absolute(WithoutTrailingSeparator(a)), error);
  fs::path place_b = fs::weakly_canonical(fs::absolute(WithoutTrailingSeparator(b)), error);
  return place_a == place_b;
}

std::optional<std::string> OutputClash(std::span<const NamedFile> inputs,
                                       std::span<const NamedFile> outputs) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const NamedFile& output = outputs[i];
    for (const NamedFile& input : inputs) {
      if (SameFile(output.path, input.path)) {
        return fmt::format("{} {} would overwrite {}; choose another name", output.role,
                           output.path.string(), input.role);
      }
    }
    // Each output is checked only against earlier ones, so each pair is tested once, the earlier
    // output named first.
    for (std::size_t j = 0; j < i; ++j) {
      if (SameFile(output.path, outputs[j].path)) {
        return fmt::format("{} and {} both name {}; give each output its own name", outputs[j].role,
                           output.role, output.path.string());
      }
    }
  }
  return std::nullopt;
}

}  // namespace app
