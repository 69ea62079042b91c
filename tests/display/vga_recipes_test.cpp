#include "show/display/vga_recipes.h"

#include <gtest/gtest.h>

#include "bus_recorder.h"
#include "machine/machine.h"

namespace show {
namespace {

using Writes = std::vector<std::pair<std::uint16_t, std::uint16_t>>;

class VgaRecipesTest : public ::testing::Test {
 protected:
  machine::Machine pc_{{}};
  machine::Cpu& cpu_ = pc_.cpu();
};

TEST_F(VgaRecipesTest, PanToPixelSplitsIntoStartByteAndPanning) {
  struct Case {
    std::uint16_t x;
    std::uint8_t start_byte;
    std::uint8_t panning;
  };
  for (Case c : {Case{96, 24, 0}, Case{7, 1, 6}, Case{1023, 255, 6}, Case{0, 0, 0}}) {
    testing::BusRecorder bus(pc_.bus(), cpu_);
    PanToPixel(cpu_, c.x);
    const Writes writes = bus.Writes();
    ASSERT_EQ(writes.size(), 4u) << c.x;
    EXPECT_EQ(writes[0], (std::pair<std::uint16_t, std::uint16_t>{0x3D4, 0x000C})) << c.x;
    EXPECT_EQ(writes[1],
              (std::pair<std::uint16_t, std::uint16_t>{0x3D4, c.start_byte << 8 | 0x0D}));
    EXPECT_EQ(writes[2], (std::pair<std::uint16_t, std::uint16_t>{0x3C0, 0x33}));
    EXPECT_EQ(writes[3], (std::pair<std::uint16_t, std::uint16_t>{0x3C0, c.panning}));
    // From the flip-flop reset to the data write, interrupts are off; they are on again after.
    std::size_t data_write = bus.records.size();
    while (bus.records[--data_write].port != 0x3C0) {
    }
    ASSERT_GE(data_write, 2u);
    EXPECT_EQ(bus.records[data_write - 2].port, 0x3DA);
    for (std::size_t i = data_write - 2; i <= data_write; ++i)
      EXPECT_FALSE(bus.records[i].interrupts_enabled);
    EXPECT_TRUE(cpu_.InterruptsEnabled());
    EXPECT_EQ(pc_.vga().registers().crtc[0x0D], c.start_byte);
    EXPECT_EQ(pc_.vga().registers().ac[0x13], c.panning);
  }
}

TEST_F(VgaRecipesTest, ShowPageWritesTheStartHighThenLow) {
  for (auto [segment, start] : {std::pair<std::uint16_t, std::uint16_t>{0xA000, 0},
                                {0xA1F4, 0x1F40},
                                {0xA3E8, 0x3E80},
                                {0xA7D0, 0x7D00}}) {
    testing::BusRecorder bus(pc_.bus(), cpu_);
    ShowPage(cpu_, segment);
    EXPECT_EQ(bus.Writes(),
              (Writes{{0x3D4, (start & 0xFF00) | 0x0C}, {0x3D4, (start & 0xFF) << 8 | 0x0D}}));
  }
}

TEST_F(VgaRecipesTest, SetRowRepeatKeepsTheTopThreeBits) {
  for (int before : {0x00, 0xFF, 0x41, 0xA7}) {
    for (int n : {1, 3, 4}) {
      cpu_.Out16(0x3D4, static_cast<std::uint16_t>(before << 8 | 0x09));
      SetRowRepeat(cpu_, static_cast<std::uint8_t>(n));
      EXPECT_EQ(pc_.vga().registers().crtc[0x09], (before & 0xE0) + n);
    }
  }
}

TEST_F(VgaRecipesTest, RowPitchAndPresetRowScanAreSingleWordWrites) {
  testing::BusRecorder bus(pc_.bus(), cpu_);
  SetRowPitch(cpu_, 0x50);
  SetPresetRowScan(cpu_, 1);
  SetDisplayStart(cpu_, 0x1234);
  EXPECT_EQ(bus.Writes(),
            (Writes{{0x3D4, 0x5013}, {0x3D4, 0x0108}, {0x3D4, 0x120C}, {0x3D4, 0x340D}}));
}

TEST_F(VgaRecipesTest, SetUnchainedModeClearsEveryPlaneAndColour) {
  machine::VideoMemory& video = pc_.vga().video_memory();
  for (int plane = 0; plane < 4; ++plane)
    for (std::uint32_t offset = 0; offset < 0x10000; offset += 97)
      video.SetPlaneByte(plane, static_cast<std::uint16_t>(offset), 0x5A);
  video.SetPlaneByte(3, 0xFFFF, 0x5A);
  SetUnchainedMode(cpu_);
  for (int plane = 0; plane < 4; ++plane)
    for (std::uint32_t offset = 0; offset < 0x10000; ++offset)
      ASSERT_EQ(video.PlaneByte(plane, static_cast<std::uint16_t>(offset)), 0)
          << plane << " " << offset;
  for (int i = 0; i < 256; ++i) {
    const auto& e = pc_.vga().dac().entry(static_cast<std::uint8_t>(i));
    ASSERT_EQ(e.red | e.green | e.blue, 0) << i;
  }
  const machine::VgaRegisters& r = pc_.vga().registers();
  EXPECT_EQ(r.seq[0x04], 0x06);
  EXPECT_EQ(r.seq[0x02], 0x0F);
  EXPECT_EQ(r.gc[0x05], 0x40);
  EXPECT_EQ(r.gc[0x06], 0x05);
  EXPECT_EQ(r.crtc[0x13], 0x28);
  EXPECT_EQ(r.crtc[0x14], 0x00);
  EXPECT_EQ(r.crtc[0x17], 0xE3);
}

TEST_F(VgaRecipesTest, WaitRetraceDuringRetraceWaitsAWholeFrame) {
  WaitRetrace(cpu_);  // now at the start of a retrace, bit 3 set
  ASSERT_NE(cpu_.In8(0x3DA) & 0x08, 0);
  const machine::Picoseconds start = cpu_.Now();
  WaitRetrace(cpu_);
  const double frame_ms = static_cast<double>(cpu_.Now() - start) / 1e9;
  EXPECT_NEAR(frame_ms, 1000.0 / 70.086, 0.01);
}

TEST_F(VgaRecipesTest, ForEachPlaneGoesFromPlaneThreeDownWithRotatedMasks) {
  testing::BusRecorder bus(pc_.bus(), cpu_);
  std::vector<int> planes;
  ForEachPlane(cpu_, [&](int plane) { planes.push_back(plane); });
  EXPECT_EQ(planes, (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(bus.Writes(),
            (Writes{{0x3C4, 0x0802}, {0x3C4, 0x0402}, {0x3C4, 0x0202}, {0x3C4, 0x0102}}));

  testing::BusRecorder pairs(pc_.bus(), cpu_);
  PlanePairs(cpu_, [](int) {});
  EXPECT_EQ(pairs.Writes(), (Writes{{0x3C4, 0x0302}, {0x3C4, 0x0C02}}));
}

}  // namespace
}  // namespace show
