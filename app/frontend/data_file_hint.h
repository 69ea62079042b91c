#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

// The module file the show reads from its current directory.
inline constexpr const char* kModuleFileName = "zmr-plon.dat";

// The module file in `folder` as DOS would find it (names match in any case), if there is one.
std::optional<std::filesystem::path> FindModuleFile(const std::filesystem::path& folder);
inline bool HasModuleFile(const std::filesystem::path& folder) {
  return FindModuleFile(folder).has_value();
}

// Whether DOS, in `folder`, would take `file` for the module file (or its folder's name).
bool TakenForModuleFile(const std::filesystem::path& folder, const std::filesystem::path& file);

// The one line for standard error when the module file is missing from `folder`: which file,
// and where the build makes it.
std::string MissingModuleFileLine(const std::filesystem::path& folder);

}  // namespace app
