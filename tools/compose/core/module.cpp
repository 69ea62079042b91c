#include "tools/compose/core/module.h"
#include "tools/compose/core/require.h"

#include <algorithm>
#include <cstring>

namespace compose {

namespace {

constexpr std::size_t kHeaderBytes = 1084;
constexpr std::size_t kSampleHeaderBytes = 30;

void PutWord(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<std::uint8_t>(value >> 8);
  out[at + 1] = static_cast<std::uint8_t>(value);
}

void PutText(std::vector<std::uint8_t>& out, std::size_t at, const std::string& text,
             std::size_t size) {
  for (std::size_t i = 0; i < size && i < text.size(); ++i) {
    out[at + i] = static_cast<std::uint8_t>(text[i]);
  }
}

}  // namespace

std::array<char, 4> SignatureFor(int channels) {
  switch (channels) {
    case 4:
      return {'M', '.', 'K', '.'};
    case 6:
      return {'6', 'C', 'H', 'N'};
    case 8:
      return {'8', 'C', 'H', 'N'};
    default:
      Require(channels >= 1 && channels <= 32, "channel count outside 1..32");
      return {static_cast<char>('0' + channels / 10), static_cast<char>('0' + channels % 10), 'C',
              'H'};
  }
}

std::vector<std::uint8_t> WriteMod(const Module& module) {
  Require(module.samples.size() <= kMaxSamples, "more than 31 samples");
  Require(!module.orders.empty() && module.orders.size() <= kMaxOrders,
          "song length outside 1..128");
  const std::size_t pattern_bytes = static_cast<std::size_t>(module.channels) * 256;
  std::size_t pattern_count = 0;
  for (auto order : module.orders) pattern_count = std::max<std::size_t>(pattern_count, order + 1);
  Require(pattern_count <= module.patterns.size(), "order names a missing pattern");

  std::size_t sample_bytes = 0;
  for (const auto& s : module.samples) sample_bytes += s.data.size();
  std::vector<std::uint8_t> out(kHeaderBytes + pattern_count * pattern_bytes + sample_bytes, 0);

  PutText(out, 0, module.name, 20);
  for (std::size_t i = 0; i < module.samples.size(); ++i) {
    const Sample& s = module.samples[i];
    Require(s.data.size() % 2 == 0 && s.data.size() <= 131070,
            "sample length odd or above 131070 bytes");
    Require(s.loop_start % 2 == 0 && s.loop_length % 2 == 0, "sample loop not in whole words");
    Require(s.loop_start + s.loop_length <= s.data.size(), "sample loop past the sample's end");
    const std::size_t at = 20 + i * kSampleHeaderBytes;
    PutText(out, at, s.name, 22);
    PutWord(out, at + 22, static_cast<std::uint32_t>(s.data.size() / 2));
    out[at + 24] = 0;  // finetune: the player ignores it
    out[at + 25] = s.volume;
    // An unlooped sample gets the customary loop of start 0, length 1 word.
    PutWord(out, at + 26, s.loop_length ? s.loop_start / 2 : 0);
    PutWord(out, at + 28, s.loop_length ? s.loop_length / 2 : 1);
  }
  out[950] = static_cast<std::uint8_t>(module.orders.size());
  out[951] = 127;
  std::copy(module.orders.begin(), module.orders.end(), out.begin() + 952);
  const auto tag = SignatureFor(module.channels);
  std::memcpy(out.data() + 1080, tag.data(), 4);

  std::size_t at = kHeaderBytes;
  for (std::size_t p = 0; p < pattern_count; ++p) {
    const Pattern& pattern = module.patterns[p];
    for (int row = 0; row < kRowsPerPattern; ++row) {
      for (int ch = 0; ch < module.channels; ++ch) {
        const Cell& c = pattern.At(row, ch);
        Require(c.period < 0x1000 && c.effect < 16, "cell period or effect out of range");
        out[at++] = static_cast<std::uint8_t>((c.sample & 0xF0) | (c.period >> 8));
        out[at++] = static_cast<std::uint8_t>(c.period);
        out[at++] = static_cast<std::uint8_t>((c.sample & 0x0F) << 4 | c.effect);
        out[at++] = c.param;
      }
    }
  }
  for (const auto& s : module.samples) {
    std::memcpy(out.data() + at, s.data.data(), s.data.size());
    at += s.data.size();
  }
  return out;
}

}  // namespace compose
