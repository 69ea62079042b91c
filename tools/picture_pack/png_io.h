#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace picture_pack {

// An 8-bit indexed-colour picture with its palette (8-bit RGB per entry, as PNG stores it).
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;                  // colour indices, row by row
  std::vector<std::array<std::uint8_t, 3>> palette;  // PLTE entries
};

// Reads an indexed-colour PNG (bit depths 1 to 8). Throws std::runtime_error with the file
// name and the reason when the file cannot be read or is not an indexed-colour picture.
IndexedImage ReadIndexedPng(const std::filesystem::path& path);

// Writes an 8-bit indexed-colour PNG. Throws std::runtime_error on failure.
void WriteIndexedPng(const std::filesystem::path& path, const IndexedImage& image);

// VGA DAC values (6-bit) to the 8-bit values a PNG palette holds, and back.
constexpr std::uint8_t DacToByte(std::uint8_t v6) {
  return static_cast<std::uint8_t>((v6 << 2) | (v6 >> 4));
}
constexpr std::uint8_t ByteToDac(std::uint8_t v8) {
  return static_cast<std::uint8_t>(v8 >> 2);
}

}  // namespace picture_pack
