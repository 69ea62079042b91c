#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

namespace app {

// Writes `bytes` into `folder` under the first free name of stem + extension, stem-2 +
// extension, stem-3 + extension, ... and returns its path. An existing file is never replaced,
// not even one that appears while this writes, and the file appears whole or not at all (it
// is written under a hidden name and moved into place).
std::expected<std::filesystem::path, std::string> WriteNewFile(const std::filesystem::path& folder,
                                                               const std::string& stem,
                                                               const std::string& extension,
                                                               std::span<const std::uint8_t> bytes);

}  // namespace app
