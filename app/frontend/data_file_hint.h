#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

// The module file the show reads from its current directory.
inline constexpr const char* kModuleFileName = "zmr-plon.dat";

// Whether `folder` holds the module file, as DOS would find it (names match in any case).
bool HasModuleFile(const std::filesystem::path& folder);

// The one line for standard error when the module file is missing from `folder`: which file,
// and where the build makes it.
std::string MissingModuleFileLine(const std::filesystem::path& folder);

}  // namespace app
