#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// A plain reading of a MOD file for the soundtrack tests, written apart from the generator
// so that a fault in its writer cannot hide in a shared reader.
namespace soundtrack_test {

struct ModCell {
  int sample = 0;
  int period = 0;
  int effect = 0;
  int param = 0;
};

struct ModSample {
  std::string name;
  std::uint32_t length = 0;  // bytes
  int volume = 0;
  std::uint32_t loop_start = 0, loop_length = 0;  // bytes, as stored
  std::vector<std::int8_t> data;
};

struct ModFile {
  std::vector<std::uint8_t> bytes;
  std::string tag;
  int channels = 0;
  int song_length = 0;
  std::vector<int> orders;  // the song's entries
  int pattern_count = 0;    // from the largest of all 128 entries
  std::vector<ModSample> samples;
  std::size_t expected_size = 0;

  const ModCell Cell(int pattern, int row, int channel) const {
    const std::size_t at =
        1084 + (static_cast<std::size_t>(pattern) * 64 + row) * channels * 4 + channel * 4u;
    ModCell c;
    c.sample = (bytes[at] & 0xF0) | (bytes[at + 2] >> 4);
    c.period = (bytes[at] & 0x0F) << 8 | bytes[at + 1];
    c.effect = bytes[at + 2] & 0x0F;
    c.param = bytes[at + 3];
    return c;
  }
};

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Channel count for a tag: the fixed tags, or two digits and "CH".
inline int ChannelsOf(const std::string& tag) {
  if (tag == "M.K." || tag == "FLT4" || tag == "N.T.") return 4;
  if (tag == "6CHN") return 6;
  if (tag == "8CHN" || tag == "FLT8") return 8;
  if (tag.size() == 4 && tag[2] == 'C' && tag[3] == 'H' && std::isdigit(tag[0]) &&
      std::isdigit(tag[1])) {
    return (tag[0] - '0') * 10 + (tag[1] - '0');
  }
  return 0;
}

inline std::optional<ModFile> ParseMod(std::vector<std::uint8_t> bytes) {
  if (bytes.size() < 1084) return std::nullopt;
  ModFile m;
  m.bytes = std::move(bytes);
  const auto& b = m.bytes;
  m.tag.assign(b.begin() + 1080, b.begin() + 1084);
  m.channels = ChannelsOf(m.tag);
  if (m.channels == 0) return std::nullopt;
  m.song_length = b[950];
  for (int i = 0; i < 128; ++i) {
    if (i < m.song_length) m.orders.push_back(b[952 + i]);
    m.pattern_count = std::max(m.pattern_count, b[952 + i] + 1);
  }
  std::size_t data = 1084 + static_cast<std::size_t>(m.pattern_count) * m.channels * 256;
  for (int i = 0; i < 31; ++i) {
    const std::size_t h = 20 + 30 * static_cast<std::size_t>(i);
    ModSample s;
    for (int k = 0; k < 22 && b[h + k]; ++k) s.name += static_cast<char>(b[h + k]);
    s.length = 2u * (b[h + 22] << 8 | b[h + 23]);
    s.volume = b[h + 25];
    s.loop_start = 2u * (b[h + 26] << 8 | b[h + 27]);
    s.loop_length = 2u * (b[h + 28] << 8 | b[h + 29]);
    if (data + s.length <= b.size()) {
      s.data.assign(reinterpret_cast<const std::int8_t*>(b.data()) + data,
                    reinterpret_cast<const std::int8_t*>(b.data()) + data + s.length);
    }
    data += s.length;
    m.samples.push_back(std::move(s));
  }
  m.expected_size = data;
  return m;
}

}  // namespace soundtrack_test
