#include "show/display/palette.h"

#include <gtest/gtest.h>

#include <array>

#include "bus_recorder.h"
#include "machine/machine.h"

namespace show {
namespace {

TEST(PaletteFormulas, EdgeValues) {
  for (unsigned p = 0; p < 64; ++p) {
    const auto v = static_cast<std::uint8_t>(p);
    EXPECT_EQ(FadeFromWhite(v, 32), 63);
    EXPECT_EQ(FadeFromWhite(v, 0), v);
    EXPECT_EQ(FadeToBlack(v, 32), v);
    EXPECT_EQ(FadeToBlack(v, 0), 0);
    EXPECT_EQ(FadeToBlack(v, 1), p < 32 ? 0 : 1);
    EXPECT_EQ(ScaleBy64(v, 1), 0);
    EXPECT_EQ(ScaleBy64(v, 0), 0);
    EXPECT_EQ(ScaleBy64(v, 63), p == 0 ? 0 : p - 1);
  }
  EXPECT_EQ(FadeFromWhite(0, 31), 61);
}

class PaletteTest : public ::testing::Test {
 protected:
  const machine::Dac::Entry& Entry(int i) {
    return pc_.vga().dac().entry(static_cast<std::uint8_t>(i));
  }
  void FillPattern() {
    for (int i = 0; i < 256; ++i)
      pc_.vga().dac().SetEntry(
          static_cast<std::uint8_t>(i),
          {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>((i * 7) % 64),
           static_cast<std::uint8_t>(63 - i % 64)});
  }
  machine::Machine pc_{{}};
  machine::Cpu& cpu_ = pc_.cpu();
};

TEST_F(PaletteTest, FadeOutCurrentPaletteEndsBlackAfterSixtyThreeUploads) {
  FillPattern();
  std::array<std::uint8_t, kDacBytes> read_back{}, work{};
  testing::BusRecorder bus(pc_.bus(), cpu_);
  FadeOutCurrentPalette(cpu_, read_back, work);
  int uploads = 0, data_writes = 0;
  for (auto [port, value] : bus.Writes()) {
    if (port == 0x3C8) {
      ++uploads;
      EXPECT_EQ(value, 0);
    }
    if (port == 0x3C9) ++data_writes;
  }
  EXPECT_EQ(uploads, 63);
  EXPECT_EQ(data_writes, 63 * 768);
  EXPECT_EQ(read_back[3 * 5 + 1], 35);  // the DAC as it was, read back
  for (int i = 0; i < 256; ++i) ASSERT_EQ(Entry(i).red | Entry(i).green | Entry(i).blue, 0) << i;
}

TEST_F(PaletteTest, FadeOfEntriesOneToFifteenLeavesTheOthers) {
  FillPattern();
  std::array<std::uint8_t, 45> source{}, work{};
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i + 10);
  FadeRun(cpu_, FadeFromWhite, source, work, 1, 32, 0);
  for (int i = 1; i <= 15; ++i) {
    EXPECT_EQ(Entry(i).red, source[3 * (i - 1)]);
    EXPECT_EQ(Entry(i).blue, source[3 * (i - 1) + 2]);
  }
  EXPECT_EQ(Entry(0).red, 0);
  EXPECT_EQ(Entry(0).blue, 63);
  for (int i = 16; i < 256; ++i) {
    ASSERT_EQ(Entry(i).red, i % 64);
    ASSERT_EQ(Entry(i).green, (i * 7) % 64);
  }
}

TEST_F(PaletteTest, FadeRunUploadsOnceAfterEachRetrace) {
  std::array<std::uint8_t, 6> source{10, 20, 30, 40, 50, 60}, work{};
  testing::BusRecorder bus(pc_.bus(), cpu_);
  FadeRun(cpu_, FadeToBlack, source, work, 7, 32, 0);
  // 33 steps; each upload follows a read of input status that saw the retrace begin.
  int uploads = 0;
  bool retrace_seen = false;
  for (const auto& r : bus.records) {
    if (r.port == 0x3DA && (r.value & 0x08)) retrace_seen = true;
    if (r.port == 0x3C8) {
      EXPECT_TRUE(retrace_seen);
      EXPECT_EQ(r.value, 7);
      retrace_seen = false;
      ++uploads;
    }
  }
  EXPECT_EQ(uploads, 33);
  EXPECT_EQ(Entry(7).red, 0);
  FillDac(cpu_, 63, 256);
  EXPECT_EQ(Entry(255).green, 63);
}

}  // namespace
}  // namespace show
