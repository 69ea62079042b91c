// When the display takes new start addresses and pel panning values: the start address at
// the start of vertical retrace, the pel panning at its end.
#include <gtest/gtest.h>

#include "tests/vga/vga_fixture.h"

namespace machine {
namespace {

using namespace vga_test;

class Latching : public ::testing::Test {
 protected:
  Latching() : pc_(NoCardConfig()), cpu_(pc_.cpu()) {
    pc_.vga().SetFrameSink(&recorder_);
    SetUnchainedMode(cpu_);
    // Page A (offset 0) in colour 1, page B (offset 8000h) in colour 2, and in both the
    // pixel column x of row 0 coloured 16 + x (for panning).
    Memory& memory = cpu_.memory();
    memory.Fill(0xA0000, 0x8000, 1);
    memory.Fill(0xA8000, 0x8000, 2);
    for (int x = 0; x < 16; ++x) {
      OutIndexed(cpu_, 0x3C4, 0x02, static_cast<std::uint8_t>(1 << (x & 3)));
      memory.Write8(0xA0000 + static_cast<std::uint32_t>(x >> 2),
                    static_cast<std::uint8_t>(16 + x));
    }
    OutIndexed(cpu_, 0x3C4, 0x02, 0x0F);
  }

  // Runs to the start of the next frame's display, past one retrace.
  const Frame& NextFrame() {
    std::uint64_t seen = recorder_.count;
    while (recorder_.count == seen) cpu_.Wait(kBusCycle);
    return recorder_.frames.back();
  }

  Machine pc_;
  Cpu& cpu_;
  FrameRecorder recorder_{4};
};

TEST_F(Latching, StartAddressWrittenAfterRetraceStartShowsOneFrameLater) {
  WaitRetrace(cpu_);
  SetStartAddress(cpu_, 0x8000);  // just missed this retrace's latch
  EXPECT_EQ(Pixel(NextFrame(), 100, 100), Rgb(0x00, 0x00, 0x2A)) << "still page A (colour 1)";
  EXPECT_EQ(Pixel(NextFrame(), 100, 100), Rgb(0x00, 0x2A, 0x00)) << "page B (colour 2)";
}

TEST_F(Latching, StartAddressWrittenDuringDisplayShowsInTheNextFrame) {
  NextFrame();
  cpu_.Wait(kMillisecond);  // well inside the display period
  SetStartAddress(cpu_, 0x8000);
  EXPECT_EQ(Pixel(NextFrame(), 100, 100), Rgb(0x00, 0x2A, 0x00));
}

TEST_F(Latching, PelPanningWrittenDuringRetraceShowsInTheNextFrame) {
  WaitRetrace(cpu_);
  SetPelPanning(cpu_, 2);  // one pixel
  const Frame& frame = NextFrame();
  // Default palette: entries 10h-1Fh are the grey ramp.
  EXPECT_EQ(Pixel(frame, 0, 0), Rgb(0x05, 0x05, 0x05)) << "pixel 1 (colour 11h) leftmost";
  EXPECT_EQ(Pixel(frame, 1, 0), Pixel(frame, 0, 0)) << "each pixel two dots";
  EXPECT_EQ(Pixel(frame, 2, 0), Rgb(0x08, 0x08, 0x08));
}

TEST_F(Latching, PelPanningWrittenAfterRetraceEndShowsOneFrameLater) {
  WaitRetrace(cpu_);
  while (cpu_.In8(0x3DA) & 0x08) {
  }
  SetPelPanning(cpu_, 4);  // two pixels, but this retrace's latch has passed
  EXPECT_EQ(Pixel(NextFrame(), 0, 0), Rgb(0x00, 0x00, 0x00)) << "colour 10h: unpanned";
  EXPECT_EQ(Pixel(NextFrame(), 0, 0), Rgb(0x08, 0x08, 0x08)) << "colour 12h: two pixels";
}

}  // namespace
}  // namespace machine
