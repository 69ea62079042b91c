#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "machine/vga/vga.h"
#include "show/display/palette.h"

namespace show::testing {

// The DAC uploads a part makes, from its port writes: the write index, the bytes that
// followed it, and how many retraces had been seen when it began.
class DacUploadLog {
 public:
  struct Upload {
    std::uint8_t first = 0;
    std::vector<std::uint8_t> bytes;
    int retraces = 0;
  };

  void OnWrite(std::uint16_t port, std::uint16_t value, int retraces) {
    if (port == 0x3C8) {
      uploads.push_back({static_cast<std::uint8_t>(value), {}, retraces});
    } else if (port == 0x3C9 && !uploads.empty()) {
      uploads.back().bytes.push_back(static_cast<std::uint8_t>(value));
    }
  }

  std::vector<Upload> uploads;
};

// A part's fade of the card palette: the first 33 uploads are FadeToBlack of `card` with
// k = 32 down to 0 from entry 0, step s uploaded after retrace s + 1 (retrace 0 being the
// part's first wait).
inline void ExpectCardFadeToBlack(std::span<const DacUploadLog::Upload> uploads,
                                  std::span<const std::uint8_t> card) {
  ASSERT_GE(uploads.size(), 33u);
  for (int step = 0; step < 33; ++step) {
    const DacUploadLog::Upload& upload = uploads[step];
    EXPECT_EQ(upload.first, 0);
    EXPECT_EQ(upload.retraces, step + 2) << step;
    ASSERT_EQ(upload.bytes.size(), card.size());
    for (std::size_t i = 0; i < card.size(); ++i)
      ASSERT_EQ(upload.bytes[i], FadeToBlack(card[i], 32 - step)) << step << " byte " << i;
  }
}

// One fade step of `source` as a part computes it into its work copy and uploads it.
inline std::vector<std::uint8_t> FadeStepOf(FadeStep step, std::span<const std::uint8_t> source,
                                            unsigned k) {
  std::vector<std::uint8_t> work(source.size());
  ComputeFadeStep(step, source, work, k);
  return work;
}

// DAC entries 0 .. count - 1 as red, green, blue bytes.
inline std::vector<std::uint8_t> DacContents(const machine::Vga& vga, int count) {
  std::vector<std::uint8_t> rgb;
  for (int i = 0; i < count; ++i) {
    const auto& e = vga.dac().entry(static_cast<std::uint8_t>(i));
    rgb.insert(rgb.end(), {e.red, e.green, e.blue});
  }
  return rgb;
}

}  // namespace show::testing
