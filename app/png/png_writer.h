#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "machine/vga/frame.h"

namespace app {

// An 8-bit RGB PNG of width x height pixels given as 0x00RRGGBB, row after row. The bytes
// depend only on the pixels (no time stamp or other metadata), so the same picture always
// gives the same file. Returns an error message when the picture cannot be encoded.
std::expected<std::vector<std::uint8_t>, std::string> EncodePng(
    int width, int height, std::span<const std::uint32_t> pixels);

// Writes the PNG to `path`. The file appears complete or not at all: it is written under a
// temporary name beside it and renamed into place.
std::expected<void, std::string> WritePng(const std::filesystem::path& path, int width, int height,
                                          std::span<const std::uint32_t> pixels);

inline std::expected<void, std::string> WriteFramePng(const std::filesystem::path& path,
                                                      const machine::Frame& frame) {
  return WritePng(path, frame.width, frame.height, frame.pixels);
}

}  // namespace app
