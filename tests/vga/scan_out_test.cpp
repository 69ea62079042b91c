// The displayed raster against an independent model of the CRTC's address arithmetic.
#include <gtest/gtest.h>

#include <string>

#include "machine/vga/cp437_font.h"
#include "machine/vga/default_palettes.h"
#include "tests/vga/vga_fixture.h"

namespace machine {
namespace {

using namespace vga_test;

std::uint8_t PatternByte(int plane, std::uint32_t offset) {
  return static_cast<std::uint8_t>(offset * 7 + static_cast<std::uint32_t>(plane) * 61 +
                                   (offset >> 8) * 13);
}

void FillPattern(VideoMemory& planes) {
  for (std::uint32_t offset = 0; offset < 0x10000; ++offset) {
    for (int plane = 0; plane < 4; ++plane) {
      planes.SetPlaneByte(plane, static_cast<std::uint16_t>(offset), PatternByte(plane, offset));
    }
  }
}

struct Layout {
  const char* name;
  bool chained;          // mode 13h as the BIOS sets it, else the unchained layout
  std::uint8_t offset;   // CR13
  int lines_per_row;     // CR09 bits 4-0 + 1
  int preset;            // CR08
  std::uint16_t start;   // CR0C/0D
  std::uint8_t panning;  // AC 13h
};

// Colour index the monitor shows at dot x of scan line y: pixel x / 2 moved right by the
// panning, in the row that line belongs to. Chained: counter units of four bytes (dword
// addressing); unchained: one byte per unit in each plane (byte addressing).
std::uint8_t ExpectedIndex(const Layout& layout, int x, int y) {
  int pixel = x / 2 + (layout.panning & 7) / 2;
  int row = (y + layout.preset) / layout.lines_per_row;
  std::uint32_t unit = layout.start + static_cast<std::uint32_t>(row) * 2u * layout.offset +
                       static_cast<std::uint32_t>(pixel / 4);
  std::uint32_t offset = layout.chained ? unit * 4 : unit;
  return PatternByte(pixel % 4, offset & 0xFFFF);
}

class Graphics256Layouts : public ::testing::TestWithParam<Layout> {};

TEST_P(Graphics256Layouts, EveryDotMatchesTheAddressModel) {
  const Layout& layout = GetParam();
  Machine pc(NoCardConfig());
  Cpu& cpu = pc.cpu();
  FrameRecorder recorder(1);
  pc.vga().SetFrameSink(&recorder);
  if (layout.chained) {
    Int10(cpu, 0x13);
  } else {
    SetUnchainedMode(cpu);
  }
  FillPattern(pc.vga().video_memory());
  OutIndexed(cpu, 0x3D4, 0x13, layout.offset);
  // The row repeat as the show sets it: keep bits 7-5 of CR09, replace bits 4-0.
  cpu.Out8(0x3D4, 0x09);
  cpu.Out8(0x3D5, static_cast<std::uint8_t>((cpu.In8(0x3D5) & 0xE0) + layout.lines_per_row - 1));
  OutIndexed(cpu, 0x3D4, 0x08, static_cast<std::uint8_t>(layout.preset));
  SetStartAddress(cpu, layout.start);
  WaitRetrace(cpu);
  SetPelPanning(cpu, layout.panning);
  std::uint64_t seen = recorder.count;
  while (recorder.count == seen) cpu.Wait(kBusCycle);

  const Frame& frame = recorder.frames.back();
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 400);
  const auto palette = DefaultPalette256();
  int mismatches = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) {
      const Dac::Entry& e = palette[ExpectedIndex(layout, x, y)];
      if (Pixel(frame, x, y) != Rgb(e.red, e.green, e.blue) && ++mismatches <= 5) {
        ADD_FAILURE() << "dot " << x << ", line " << y;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Graphics256Layouts,
    ::testing::Values(Layout{"Mode13h", true, 0x28, 2, 0, 0, 0},
                      Layout{"Mode13hFiveLinesPerRow", true, 0x28, 5, 0, 0, 0},
                      Layout{"ModeX", false, 0x28, 2, 0, 0, 0},
                      Layout{"WidePagePannedThreePixels", false, 0x50, 2, 0, 0x1F40, 6},
                      Layout{"FourLinesPerRowSecondPage", false, 0x28, 4, 0, 0x3E80, 0},
                      Layout{"PresetRowScanHalfRowUp", false, 0x28, 2, 1, 80 * 5, 2},
                      Layout{"StartNearTopWrapsAt64K", false, 0x28, 2, 0, 0xFFE0, 4}),
    [](const ::testing::TestParamInfo<Layout>& param_info) {
      return std::string(param_info.param.name);
    });

class TextScreen : public ::testing::Test {
 protected:
  TextScreen() : pc_(NoCardConfig()), cpu_(pc_.cpu()) {
    pc_.vga().SetFrameSink(&recorder_);
    Int10(cpu_, 0x03);
  }
  const Frame& NextFrame() {
    std::uint64_t seen = recorder_.count;
    while (recorder_.count == seen) cpu_.Wait(10 * kMicrosecond);
    return recorder_.frames.back();
  }
  // The 9 dots of scan line `line` of the cell at (column, row), 1 where the colour is `fg`.
  static std::string CellDots(const Frame& frame, int column, int row, int line, std::uint32_t fg) {
    std::string dots;
    for (int x = 0; x < 9; ++x)
      dots += Pixel(frame, column * 9 + x, row * 16 + line) == fg ? '#' : '.';
    return dots;
  }

  Machine pc_;
  Cpu& cpu_;
  FrameRecorder recorder_{2};
};

TEST_F(TextScreen, GlyphsOfCodePage437WithTheNinthColumnRule) {
  Memory& memory = cpu_.memory();
  // Row 3: 'A', then box corner C9h and double line CDh, white on blue.
  memory.Write16(0xB8000 + 3 * 160 + 0, 0x1F41);
  memory.Write16(0xB8000 + 3 * 160 + 2, 0x1FC9);
  memory.Write16(0xB8000 + 3 * 160 + 4, 0x1FCD);
  memory.Write16(0xB8000 + 3 * 160 + 6, 0x1FBA);
  const Frame& frame = NextFrame();
  ASSERT_EQ(frame.width, 720);
  ASSERT_EQ(frame.height, 400);
  const std::uint32_t white = Rgb(0x3F, 0x3F, 0x3F);
  EXPECT_EQ(Pixel(frame, 0, 3 * 16), Rgb(0x00, 0x00, 0x2A)) << "blue background";
  EXPECT_EQ(Pixel(frame, 0, 2 * 16), Rgb(0x00, 0x00, 0x00)) << "cleared screen: black";
  EXPECT_EQ(CellDots(frame, 0, 3, 4, white), ".##.##...");
  EXPECT_EQ(CellDots(frame, 0, 3, 7, white), "#######..") << "no ninth-column copy for 'A'";
  EXPECT_EQ(CellDots(frame, 1, 3, 5, white), "..#######") << "C9h joins the next cell";
  EXPECT_EQ(CellDots(frame, 1, 3, 6, white), "..##.....");
  EXPECT_EQ(CellDots(frame, 2, 3, 5, white), "#########");
  EXPECT_EQ(CellDots(frame, 2, 3, 6, white), ".........");
  EXPECT_EQ(CellDots(frame, 3, 3, 0, white), "..##.##..") << "BAh is outside C0h-DFh";
}

TEST_F(TextScreen, CursorBlinksEveryEightFramesAndBlinkingTextEverySixteen) {
  Memory& memory = cpu_.memory();
  memory.Write16(0xB8000, 0x0720);      // cursor cell: blank, light grey
  memory.Write16(0xB8000 + 2, 0x8FDB);  // blinking full block, white on black
  const std::uint32_t grey = Rgb(0x2A, 0x2A, 0x2A);
  const std::uint32_t white = Rgb(0x3F, 0x3F, 0x3F);
  std::string cursor, block;
  for (int i = 0; i < 32; ++i) {
    const Frame& frame = NextFrame();
    cursor += Pixel(frame, 2, 13) == grey ? '#' : '.';  // cursor on scan lines 13-14
    block += Pixel(frame, 9 + 2, 5) == white ? '#' : '.';
    EXPECT_NE(Pixel(frame, 2, 12), grey) << "line 12 is above the cursor";
  }
  auto toggles = [](const std::string& s) {
    std::vector<std::size_t> at;
    for (std::size_t i = 1; i < s.size(); ++i) {
      if (s[i] != s[i - 1]) at.push_back(i);
    }
    return at;
  };
  auto cursor_toggles = toggles(cursor);
  auto block_toggles = toggles(block);
  ASSERT_GE(cursor_toggles.size(), 3u) << cursor;
  EXPECT_EQ(cursor_toggles[1] - cursor_toggles[0], 8u) << cursor;
  ASSERT_GE(block_toggles.size(), 1u) << block;
  if (block_toggles.size() >= 2) {
    EXPECT_EQ(block_toggles[1] - block_toggles[0], 16u) << block;
  }
  EXPECT_EQ(std::count(block.begin(), block.end(), '#'), 16) << block;
}

}  // namespace
}  // namespace machine
