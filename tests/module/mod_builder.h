#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// Builds MOD files in memory: sample headers and data, order table, tag and pattern cells.
class ModBuilder {
 public:
  struct Sample {
    Sample(std::uint16_t length = 0, std::uint8_t fine = 0, std::uint8_t vol = 64,
           std::uint16_t loop_start = 0, std::uint16_t loop_length = 1,
           std::vector<std::uint8_t> bytes = {})
        : length_words(length),
          finetune(fine),
          volume(vol),
          loop_start_words(loop_start),
          loop_length_words(loop_length),
          data(std::move(bytes)) {}
    std::uint16_t length_words = 0;
    std::uint8_t finetune = 0;
    std::uint8_t volume = 64;
    std::uint16_t loop_start_words = 0;
    std::uint16_t loop_length_words = 1;
    std::vector<std::uint8_t> data;  // padded or cut to the length; empty = a ramp
  };

  explicit ModBuilder(std::string_view tag = "M.K.", int channels = 4, int headers = 31)
      : tag_(tag), channels_(channels), headers_(headers) {
    samples_.resize(headers);
  }

  ModBuilder& Name(std::string_view name) {
    name_ = name;
    return *this;
  }
  ModBuilder& SetSample(int number, Sample sample) {
    samples_[number - 1] = std::move(sample);
    return *this;
  }
  // The song: its length and the first order entries (the rest stay 0).
  ModBuilder& Orders(std::vector<std::uint8_t> orders, int song_length = -1) {
    orders_ = std::move(orders);
    song_length_ = song_length < 0 ? static_cast<int>(orders_.size()) : song_length;
    return *this;
  }
  ModBuilder& OrderEntry(int index, std::uint8_t pattern) {
    if (orders_.size() <= static_cast<std::size_t>(index)) orders_.resize(index + 1);
    orders_[index] = pattern;
    return *this;
  }
  ModBuilder& Cell(int pattern, int row, int channel, int sample, int period, int effect = 0,
                   int parameter = 0) {
    cells_.push_back({pattern,
                      row,
                      channel,
                      {static_cast<std::uint8_t>((sample & 0xF0) | ((period >> 8) & 0x0F)),
                       static_cast<std::uint8_t>(period & 0xFF),
                       static_cast<std::uint8_t>(((sample & 0x0F) << 4) | (effect & 0x0F)),
                       static_cast<std::uint8_t>(parameter)}});
    return *this;
  }

  int PatternCount() const {
    int largest = 0;
    for (int i = 0; i < 128; ++i) largest = std::max<int>(largest, OrderAt(i));
    return largest + 1;
  }
  std::size_t SampleDataOffset() const {
    return 1084 + static_cast<std::size_t>(PatternCount()) * channels_ * 256;
  }

  std::vector<std::uint8_t> Build() const {
    std::vector<std::uint8_t> out(1084, 0);
    std::copy_n(name_.begin(), std::min<std::size_t>(name_.size(), 20), out.begin());
    for (int i = 0; i < headers_; ++i) {
      const Sample& s = samples_[i];
      std::size_t at = 20 + 30 * static_cast<std::size_t>(i);
      std::string sample_name = "sample " + std::to_string(i + 1);
      std::copy_n(sample_name.begin(), std::min<std::size_t>(sample_name.size(), 22),
                  out.begin() + at);
      Put16(out, at + 22, s.length_words);
      out[at + 24] = s.finetune;
      out[at + 25] = s.volume;
      Put16(out, at + 26, s.loop_start_words);
      Put16(out, at + 28, s.loop_length_words);
    }
    out[950] = static_cast<std::uint8_t>(song_length_);
    out[951] = 127;
    for (int i = 0; i < 128; ++i) out[952 + i] = OrderAt(i);
    std::copy_n(tag_.begin(), 4, out.begin() + 1080);
    out.resize(SampleDataOffset(), 0);
    for (const PlacedCell& c : cells_) {
      std::size_t at = 1084 + (static_cast<std::size_t>(c.pattern) * 64 + c.row) * channels_ * 4 +
                       static_cast<std::size_t>(c.channel) * 4;
      std::copy(c.bytes.begin(), c.bytes.end(), out.begin() + at);
    }
    for (const Sample& s : samples_) {
      std::size_t length = 2u * s.length_words;
      for (std::size_t k = 0; k < length; ++k) {
        out.push_back(k < s.data.size() ? s.data[k] : static_cast<std::uint8_t>(k));
      }
    }
    return out;
  }

 private:
  struct PlacedCell {
    int pattern, row, channel;
    std::array<std::uint8_t, 4> bytes;
  };
  std::uint8_t OrderAt(int i) const {
    return i < static_cast<int>(orders_.size()) ? orders_[i] : 0;
  }
  static void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value) {
    out[at] = static_cast<std::uint8_t>(value >> 8);
    out[at + 1] = static_cast<std::uint8_t>(value);
  }

  std::string tag_;
  int channels_;
  int headers_;
  std::string name_ = "test song";
  std::vector<Sample> samples_;
  std::vector<std::uint8_t> orders_ = {0};
  int song_length_ = 1;
  std::vector<PlacedCell> cells_;
};

}  // namespace test_support
