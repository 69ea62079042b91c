#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace show_test {

// A 4-channel "M.K." module with one pattern (a note on channel 0 in row 0) and one short
// looped sample: the least the player loads.
inline std::vector<std::uint8_t> TinyModule() {
  std::vector<std::uint8_t> mod(1084, 0);
  const std::string name = "tiny";
  std::copy(name.begin(), name.end(), mod.begin());
  // Sample 1: 16 words, volume 64, loop over the whole sample.
  std::size_t header = 20;
  mod[header + 23] = 16;
  mod[header + 25] = 64;
  mod[header + 29] = 16;
  mod[950] = 1;  // song length
  mod[952] = 0;  // order 0: pattern 0
  mod[1080] = 'M';
  mod[1081] = '.';
  mod[1082] = 'K';
  mod[1083] = '.';
  std::vector<std::uint8_t> pattern(4 * 256, 0);
  pattern[0] = 0x01;  // sample 1 (high nibble 0), period 01ACh (C-2)
  pattern[1] = 0xAC;
  pattern[2] = 0x10;
  mod.insert(mod.end(), pattern.begin(), pattern.end());
  for (int i = 0; i < 32; ++i) mod.push_back(static_cast<std::uint8_t>(i < 16 ? 0x40 : 0xC0));
  return mod;
}

// A fresh folder of its own under the system's temporary folder.
inline std::filesystem::path FreshFolder(const std::string& name) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("plonderijk-" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace show_test
