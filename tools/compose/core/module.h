#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The in-memory form of a MOD module and its byte layout (big-endian words, 31 sample
// headers, 64-row patterns of 4-byte cells).
namespace compose {

inline constexpr int kRowsPerPattern = 64;
inline constexpr int kMaxSamples = 31;
inline constexpr int kMaxOrders = 128;

struct Cell {
  std::uint8_t sample = 0;   // 0 = none, else sample number 1..31
  std::uint16_t period = 0;  // 0 = no note
  std::uint8_t effect = 0;   // command 0..15
  std::uint8_t param = 0;
  bool HasEffect() const { return effect != 0 || param != 0; }
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Sample {
  std::string name;               // at most 22 characters
  std::vector<std::int8_t> data;  // even length, at most 131070 bytes
  std::uint32_t loop_start = 0;   // bytes, even
  std::uint32_t loop_length = 0;  // bytes, even; 0 = not looped
  std::uint8_t volume = 64;       // default volume 0..64
};

class Pattern {
 public:
  explicit Pattern(int channels) : channels_(channels), cells_(kRowsPerPattern * channels) {}
  int channels() const { return channels_; }
  Cell& At(int row, int channel) { return cells_[row * channels_ + channel]; }
  const Cell& At(int row, int channel) const { return cells_[row * channels_ + channel]; }
  friend bool operator==(const Pattern&, const Pattern&) = default;

 private:
  int channels_;
  std::vector<Cell> cells_;
};

struct Module {
  std::string name;  // at most 20 characters
  int channels = 4;
  std::vector<Sample> samples;  // sample number i + 1
  std::vector<Pattern> patterns;
  std::vector<std::uint8_t> orders;
};

// The signature tag for a channel count: "M.K.", "6CHN", "8CHN" or the two-digit "nnCH".
std::array<char, 4> SignatureFor(int channels);

// The file image. The module must respect the format's limits (checked).
std::vector<std::uint8_t> WriteMod(const Module& module);

}  // namespace compose
