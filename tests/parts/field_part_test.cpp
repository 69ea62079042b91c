#include "show/parts/field/field_part.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dac_uploads.h"
#include "field/field_sine_data.h"
#include "field/field_table_data.h"
#include "machine/machine.h"
#include "retrace_watch.h"
#include "show/display/palette.h"
#include "show/display/vga_recipes.h"
#include "show/player/player.h"
#include "tools/picture_pack/png_io.h"

namespace show {
namespace {

constexpr int kWidth = 320;
constexpr int kRows = 100;
constexpr int kSetUpRetraces = 1 + 33;  // the first wait and the fade's steps
constexpr std::uint8_t kCardPicture = 0x2A;
constexpr std::uint32_t kTicksBeforeEntry = 700;

using Page = std::vector<std::uint8_t>;  // 100 rows of 320 pixels

std::array<std::uint8_t, 294> CardPalette() {
  std::array<std::uint8_t, 294> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i)
    palette[i] = static_cast<std::uint8_t>(i * 7 % 64);
  return palette;
}

Page LogoPixels() {
  return picture_pack::ReadIndexedPng(PLONDERIJK_SOURCE_DIR "/show/parts/field/data/field_logo.png")
      .pixels;
}

// What the page drawn by frame n (from 1) shows; frame 0 is the cleared page.
Page ExpectedPage(const FieldPart& part, int n, const Page& logo) {
  Page page(kRows * kWidth, 0);
  if (n == 0) return page;
  std::array<int, 4> p{};
  for (int i = 0; i < 4; ++i) p[i] = (768 + (n - 1) * FieldPart::kPhaseSteps[i]) & 0x3FF;
  const auto s = part.sine();
  const auto t = part.table();
  const int row1 = s[p[1]] + 78, column1 = s[p[0]] + 48;
  const int row2 = s[p[3]] + 78, column2 = s[p[2]] + 48;
  for (int r = 0; r < std::min(n, kRows); ++r)
    for (int x = 0; x < kWidth; ++x)
      page[r * kWidth + x] = static_cast<std::uint8_t>(t[(row1 + r) * 256 + column1 + x / 2] +
                                                       t[(row2 + r) * 256 + column2 + x / 2]);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 144; ++x) page[(2 + y) * kWidth + 4 + x] = logo[y * 144 + x];
  return page;
}

// WidePage: pixel x of row r is in plane x mod 4 at byte start + 160r + x div 4.
Page ReadPage(const machine::VideoMemory& video, std::uint16_t start) {
  Page page(kRows * kWidth);
  for (int r = 0; r < kRows; ++r)
    for (int x = 0; x < kWidth; ++x)
      page[r * kWidth + x] =
          video.PlaneByte(x & 3, static_cast<std::uint16_t>(start + 160 * r + x / 4));
  return page;
}

std::string FirstDifference(const Page& seen, const Page& expected) {
  for (std::size_t i = 0; i < seen.size(); ++i)
    if (seen[i] != expected[i])
      return "row " + std::to_string(i / kWidth) + " pixel " + std::to_string(i % kWidth) + ": " +
             std::to_string(seen[i]) + " instead of " + std::to_string(expected[i]);
  return {};
}

// One run of the part on the state the third title card leaves, watched at every retrace.
struct Observed {
  std::vector<testing::DacUploadLog::Upload> uploads;
  int retraces_at_row_repeat = -1;
  std::uint8_t row_repeat_value = 0;
  bool cleared_at_row_repeat = false;
  std::uint8_t byte_after_clear = 0;
  int frames = 0;                  // frames seen drawn
  std::vector<std::string> wrong;  // frames whose pages differ from what they should show
  std::vector<std::uint16_t> rows_after_frame;
  Page first_frame;
  std::uint32_t ticks_at_entry = 0;
  std::vector<std::uint32_t> ticks_at_show_page;
  std::uint32_t ticks_at_return = 0;
  // State on return.
  std::vector<std::uint8_t> dac;
  std::uint16_t display_start = 0;
  std::uint16_t page_shown_last = 0;
  std::uint8_t max_scan_line = 0, row_offset = 0, map_mask = 0;
  std::uint16_t field_rows = 0;
};

Observed RunPart() {
  machine::Machine pc({});
  Observed seen;
  pc.Run([&](machine::Cpu& cpu, machine::Registers&) {
    Player player(cpu);
    player.PlayerStartClock(2);
    while (player.data().SyncTicks < kTicksBeforeEntry) WaitRetrace(cpu);

    const auto card_palette = CardPalette();
    SetUnchainedMode(cpu);
    SetRowPitch(cpu, 0x50);
    SetRowRepeat(cpu, 1);
    SetDisplayStart(cpu, 0);
    UploadPalette(cpu, 0, card_palette);
    cpu.memory().Fill(0xA0000, 0x10000, kCardPicture);  // the card's picture, all planes

    FieldPart part(cpu, player, card_palette);
    const machine::VideoMemory& video = pc.vga().video_memory();
    const Page logo = LogoPixels();
    testing::DacUploadLog dac;
    testing::RetraceWatch watch(pc.bus(), [&](int n) {
      const int frame = n - kSetUpRetraces;
      if (frame < 1) return;
      seen.frames = frame;
      seen.rows_after_frame.push_back(part.FieldRows());
      const std::uint16_t drawn = frame % 2 == 1 ? 16000 : 0;
      const Page page = ReadPage(video, drawn);
      if (frame == 1) seen.first_frame = page;
      std::string wrong = FirstDifference(page, ExpectedPage(part, frame, logo));
      const std::string other =
          FirstDifference(ReadPage(video, drawn ^ 16000), ExpectedPage(part, frame - 1, logo));
      if (!other.empty()) wrong += " other page: " + other;
      if (!wrong.empty()) seen.wrong.push_back("frame " + std::to_string(frame) + ": " + wrong);
    });
    watch.OnWrite([&](std::uint16_t port, std::uint16_t value) {
      dac.OnWrite(port, value, watch.count());
      if (port == 0x3D4 && value == 0x09) seen.retraces_at_row_repeat = watch.count();
      if (port == 0x3D5 && seen.retraces_at_row_repeat == watch.count()) {
        seen.row_repeat_value = static_cast<std::uint8_t>(value);
        seen.cleared_at_row_repeat = true;
        for (std::uint16_t offset = 0; offset < 64000; ++offset)
          if (video.Word(offset) != 0) seen.cleared_at_row_repeat = false;
      }
      if (port == 0x3D4 && (value & 0xFF) == 0x0C)
        seen.ticks_at_show_page.push_back(player.data().SyncTicks);
    });
    seen.ticks_at_entry = player.data().SyncTicks;
    part.Run();
    seen.ticks_at_return = player.data().SyncTicks;

    seen.uploads = dac.uploads;
    seen.byte_after_clear = video.PlaneByte(2, 64000);
    seen.dac = testing::DacContents(pc.vga(), 256);
    const auto& regs = pc.vga().registers();
    seen.display_start = static_cast<std::uint16_t>(regs.crtc[0x0C] << 8 | regs.crtc[0x0D]);
    seen.page_shown_last = static_cast<std::uint16_t>((part.FieldPage() ^ kFlip16000) << 4);
    seen.max_scan_line = static_cast<std::uint8_t>(regs.MaxScanLine());
    seen.row_offset = regs.crtc[0x13];
    seen.map_mask = regs.MapMask();
    seen.field_rows = part.FieldRows();
  });
  return seen;
}

const Observed& Watched() {
  static const Observed seen = RunPart();
  return seen;
}

TEST(FieldPartRun, FadesTheCardOutThenClearsSetsFourScanLinesAndLoadsItsPalette) {
  const Observed& seen = Watched();
  const auto card = CardPalette();
  ASSERT_GE(seen.uploads.size(), 34u);
  testing::ExpectCardFadeToBlack(seen.uploads, card);
  // Then, before the first frame: the clear (64,000 bytes of every plane), 4 scan lines a
  // row with the top bits of 09h kept, and FieldPalette at once.
  EXPECT_EQ(seen.retraces_at_row_repeat, kSetUpRetraces);
  EXPECT_TRUE(seen.cleared_at_row_repeat);
  EXPECT_EQ(seen.byte_after_clear, kCardPicture);
  EXPECT_EQ(seen.row_repeat_value & 0x1F, 3);
  const auto& palette = seen.uploads[33];
  EXPECT_EQ(palette.first, 0);
  EXPECT_EQ(palette.retraces, kSetUpRetraces);
  EXPECT_TRUE(std::ranges::equal(palette.bytes, data::kFieldTablePalette));
  EXPECT_EQ(seen.uploads.size(), 34u);
}

TEST(FieldPartRun, EveryFrameShowsTheTwoLayersGrowingRowsAndTheLogo) {
  const Observed& seen = Watched();
  // Each page is checked whole at every frame: the frame just drawn shows rows 0 .. n - 1
  // of the sum and black below, the other page still frame n - 1 (two rows fewer than this
  // page's next), and the logo on both over drawn and undrawn rows alike.
  ASSERT_GT(seen.frames, 500);
  EXPECT_TRUE(seen.wrong.empty()) << seen.wrong.size() << " frames, first " << seen.wrong[0];
  for (std::size_t i = 0; i < seen.rows_after_frame.size(); ++i)
    ASSERT_EQ(seen.rows_after_frame[i], std::min<std::size_t>(i + 2, 100)) << i;
  EXPECT_EQ(seen.field_rows, 100);
}

TEST(FieldPartRun, FirstFrameShowsEachCellAsTwiceItsTableValue) {
  // All phases at 768: both layers at row 30, column 0; only row 0 is drawn.
  const Observed& seen = Watched();
  ASSERT_EQ(seen.first_frame.size(), std::size_t{kRows * kWidth});
  for (int x = 0; x < kWidth; ++x)
    EXPECT_EQ(seen.first_frame[x],
              static_cast<std::uint8_t>(2 * data::kFieldTablePixels[30 * 256 + x / 2]))
        << x;
  for (int x = 0; x < kWidth; ++x) EXPECT_EQ(seen.first_frame[kWidth + x], 0) << x;
}

TEST(FieldPartRun, RunsFor4096TicksCountedFromEntryFadeIncluded) {
  const Observed& seen = Watched();
  EXPECT_GE(seen.ticks_at_entry, kTicksBeforeEntry);
  ASSERT_EQ(seen.ticks_at_show_page.size(), static_cast<std::size_t>(seen.frames) + 1);
  // The check after each frame: below 4096 before the last frame, not below after it.
  EXPECT_LT(seen.ticks_at_show_page.back() - seen.ticks_at_entry, 4096u);
  EXPECT_GE(seen.ticks_at_return - seen.ticks_at_entry, 4096u);
}

TEST(FieldPartRun, LeavesItsPaletteThePageShownLastAndItsRegisters) {
  const Observed& seen = Watched();
  EXPECT_TRUE(std::ranges::equal(seen.dac, data::kFieldTablePalette));
  EXPECT_EQ(seen.display_start, seen.page_shown_last);
  EXPECT_TRUE(seen.display_start == 0 || seen.display_start == 16000) << seen.display_start;
  EXPECT_EQ(seen.max_scan_line, 3);
  EXPECT_EQ(seen.row_offset, 0x50);
  EXPECT_EQ(seen.map_mask, 0x01);
}

TEST(FieldData, TableIsSmoothWrapsAndEndsIn173) {
  const auto& t = data::kFieldTablePixels;
  auto differ = [](int a, int b) {
    const int d = (a - b + 256) % 256;
    return std::min(d, 256 - d);
  };
  int wraps = 0;
  std::array<bool, 256> seen{};
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const int v = t[y * 256 + x];
      seen[v] = true;
      if (x < 255) {
        ASSERT_LE(differ(v, t[y * 256 + x + 1]), 11) << x << ", " << y;
        wraps += std::abs(v - t[y * 256 + x + 1]) > 128;
      }
      if (y < 255) {
        ASSERT_LE(differ(v, t[(y + 1) * 256 + x]), 11) << x << ", " << y;
      }
    }
  }
  EXPECT_GT(wraps, 0);  // values run on from 255 to 0
  EXPECT_TRUE(std::ranges::all_of(seen, [](bool b) { return b; }));
  EXPECT_EQ(t[65535], FieldPart::kLastTableByte);
}

TEST(FieldData, SinePaletteAndLogoKeepTheirRules) {
  // Sine peaks of +-48 keep the layer origins in rows 30..126 and columns 0..96.
  EXPECT_EQ(data::kFieldSine[0], 0);
  EXPECT_EQ(data::kFieldSine[256], 48);
  EXPECT_EQ(data::kFieldSine[768], -48);
  EXPECT_EQ(*std::ranges::min_element(data::kFieldSine), -48);
  EXPECT_EQ(*std::ranges::max_element(data::kFieldSine), 48);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(data::kFieldTablePalette[i], 0);  // entries 0, 1 black
  const Page logo = LogoPixels();
  ASSERT_EQ(logo.size(), 1440u);
  for (std::uint8_t c : logo) ASSERT_TRUE(c == 0 || c == FieldPart::kLogoColour);
  EXPECT_GT(std::ranges::count(logo, FieldPart::kLogoColour), 200);
}

}  // namespace
}  // namespace show
