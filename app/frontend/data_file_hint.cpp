/*
 * Finds the show's module file in a data folder by a name compared without regard to case, tells
 * whether an output name would land on that file, and words the message shown when it is missing.
 */
#include "app/frontend/data_file_hint.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "app/common/output_names.h"
#include "app/common/staged_file.h"

namespace app {
namespace {

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  // ranges::equal checks the lengths too, so "a" and "ab" differ; converting through unsigned char
  // keeps bytes above 127 valid for tolower.
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::optional<std::filesystem::path> FindModuleFile(const std::filesystem::path& folder) {
  std::error_code error;
  // A folder that cannot be read sets error and ends the loop, giving nullopt.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (SameNameIgnoringCase(entry.path().filename().string(), kModuleFileName) &&
        entry.is_regular_file(error)) {
      return entry.path();
    }
  }
  return std::nullopt;
}

bool TakenForModuleFile(const std::filesystem::path& folder, const std::filesystem::path& file) {
  std::filesystem::path name = WithoutTrailingSeparator(file);
  // A bare name is taken as in the current folder, so SameFile compares two folders whether or not
  // the output exists yet.
  std::filesystem::path parent = name.has_parent_path() ? name.parent_path() : ".";
  return SameNameIgnoringCase(name.filename().string(), kModuleFileName) &&
         SameFile(parent, folder);
}

std::string MissingModuleFileLine(const std::filesystem::path& folder) {
  std::filesystem::path built = std::filesystem::path(PLONDERIJK_BUILD_DATA_DIR) / kModuleFileName;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(folder, error).lexically_normal();
  // A path ending in a separator has an empty filename; its parent then shows the folder without
  // the trailing slash.
  std::string shown = absolute.has_filename() ? absolute.string() : absolute.parent_path().string();
  // When the module exists in the build's data folder, the message suggests --data with that
  // folder.
  if (std::filesystem::exists(built, error)) {
    return fmt::format(
        "plonderijk: {} is not in {}; the build made it in {}: add --data {} (./run does)",
        kModuleFileName, shown, built.parent_path().string(), built.parent_path().string());
  }
  return fmt::format(
      "plonderijk: {} is not in {}; the build makes it (./run, or cmake --build build) as "
      "build/data/{}: then add --data build/data",
      kModuleFileName, shown, kModuleFileName);
}

}  // namespace app
