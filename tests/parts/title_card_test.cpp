#include "show/parts/title_card/title_card.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "machine/machine.h"
#include "retrace_watch.h"
#include "show/display/palette.h"
#include "show/display/vga_recipes.h"
#include "show/parts/title_card/card_scripts.h"
#include "show/player/player.h"
#include "title_card/card_font_data.h"
#include "title_card/card_panel_data.h"
#include "tools/picture_pack/png_io.h"

namespace show {
namespace {

namespace cs = card_scripts;

constexpr int kPlaneCellBytes = TitleCard::kGlyphRows * TitleCard::kCellBytes;
// Retraces the part waits for before its first block: the flash and the 32 slide steps.
constexpr int kFirstBlockRetrace = 33;
// SyncTicks in one frame of the VGA (500.076 / 70.086), rounded up.
constexpr std::uint32_t kTicksPerFrame = 8;
// What the test writes into the cells a block is to keep.
constexpr std::uint8_t kMark = 0xA5;

std::uint16_t CellOffset(int line, int cell) {
  return static_cast<std::uint16_t>(TitleCard::kTextStart + line * TitleCard::kLineBytes +
                                    cell * TitleCard::kCellBytes);
}

// What one card showed: SyncTicks at each retrace the part waited for, and after which of
// them each block was drawn.
struct CardRun {
  std::uint32_t start_ticks = 0;
  std::uint32_t return_ticks = 0;
  std::vector<std::uint32_t> ticks_at_retrace;
  std::vector<int> block_retraces;
};

class TitleCardTest : public ::testing::Test {
 protected:
  // Runs `body` as the show's program with the player clock started, on the unchained screen
  // the opening picture leaves.
  void InShow(const std::function<void(Player&, TitleCard&)>& body) {
    pc_.Run([&](machine::Cpu& cpu, machine::Registers&) {
      Player player(cpu);
      TitleCard card(cpu, player);
      SetUnchainedMode(cpu);
      player.PlayerStartClock(2);
      body(player, card);
    });
  }

  // Runs one card. At every retrace the text area is compared with what it held before: a
  // change is a block, drawn after the previous retrace, and must show its letters and cleared
  // cells, with the cells it keeps (marked by the test beforehand) untouched.
  CardRun RunCard(Player& player, TitleCard& card, int index) {
    CardRun run;
    const std::size_t script = cs::kAssembled.table[index];
    std::size_t block = 0;
    std::vector<std::uint8_t> before;
    machine::VideoMemory& video = pc_.vga().video_memory();
    const int first_retrace = watch_.count();
    on_retrace_ = [&](int count) {
      const int n = count - first_retrace;
      run.ticks_at_retrace.push_back(player.data().SyncTicks);
      if (n == 1) before = TextArea(video);  // cleared, the panel in place
      if (n < 2) return;
      const std::vector<std::uint8_t> now = TextArea(video);
      if (now != before) {
        run.block_retraces.push_back(n - 1);
        ExpectBlockDrawn(video, before, script + block * cs::kBlockBytes, index, block);
        ++block;
      }
      if ((n == kFirstBlockRetrace || now != before) &&
          cs::kAssembled.bytes[script + block * cs::kBlockBytes] != 0) {
        MarkKeptCells(video, script + block * cs::kBlockBytes);
      }
      before = TextArea(video);
    };
    run.start_ticks = player.data().SyncTicks;
    card.Run(index);
    run.return_ticks = player.data().SyncTicks;
    on_retrace_ = nullptr;
    return run;
  }

  // Every cell of the five lines, plane by plane: 17 rows of 3 bytes each.
  static std::vector<std::uint8_t> TextArea(const machine::VideoMemory& video) {
    std::vector<std::uint8_t> bytes;
    for (int plane = 0; plane < 4; ++plane)
      for (int line = 0; line < cs::kLines; ++line)
        for (int cell = 0; cell < cs::kCells; ++cell)
          for (int row = 0; row < TitleCard::kGlyphRows; ++row)
            for (int i = 0; i < TitleCard::kCellBytes; ++i)
              bytes.push_back(video.PlaneByte(
                  plane, static_cast<std::uint16_t>(CellOffset(line, cell) +
                                                    row * TitleCard::kScreenRowBytes + i)));
    return bytes;
  }

  static std::size_t AreaIndex(int plane, int line, int cell) {
    return ((static_cast<std::size_t>(plane) * cs::kLines + line) * cs::kCells + cell) *
           kPlaneCellBytes;
  }

  static void MarkKeptCells(machine::VideoMemory& video, std::size_t block) {
    for (int line = 0; line < cs::kLines; ++line)
      for (int cell = 0; cell < cs::kCells; ++cell) {
        if (cs::kAssembled.bytes[block + line * cs::kCells + cell] != cs::kKeep) continue;
        for (int plane = 0; plane < 4; ++plane)
          for (int row = 0; row < TitleCard::kGlyphRows; ++row)
            for (int i = 0; i < TitleCard::kCellBytes; ++i)
              video.SetPlaneByte(plane,
                                 static_cast<std::uint16_t>(CellOffset(line, cell) +
                                                            row * TitleCard::kScreenRowBytes + i),
                                 kMark);
      }
  }

  static void ExpectBlockDrawn(const machine::VideoMemory& video,
                               const std::vector<std::uint8_t>& before, std::size_t block, int card,
                               std::size_t index) {
    const std::vector<std::uint8_t> now = TextArea(video);
    for (int line = 0; line < cs::kLines; ++line) {
      for (int cell = 0; cell < cs::kCells; ++cell) {
        const std::uint8_t c = cs::kAssembled.bytes[block + line * cs::kCells + cell];
        for (int plane = 0; plane < 4; ++plane) {
          const std::size_t at = AreaIndex(plane, line, cell);
          for (int row = 0; row < TitleCard::kGlyphRows; ++row) {
            for (int i = 0; i < TitleCard::kCellBytes; ++i) {
              const std::size_t k = at + static_cast<std::size_t>(row) * TitleCard::kCellBytes + i;
              std::uint8_t expected = before[k];
              if (c == ' ') expected = 0;
              if (c >= 'A' && c <= 'Z')
                expected = data::kCardFontPixels[(3 - plane) * 17 * 80 + row * 80 + 3 * (c - 'A') +
                                                 static_cast<std::size_t>(i)];
              ASSERT_EQ(now[k], expected) << "card " << card << " block " << index << " line "
                                          << line + 1 << " cell " << cell + 1 << " '" << c << "'";
            }
          }
        }
      }
    }
  }

  // The timeline of a card: the first block at the first retrace after 576 ticks, each later
  // wait counted from the end of the one before, the return at the end of the last.
  static void ExpectTimeline(const CardRun& run, int card) {
    const std::size_t script = cs::kAssembled.table[card];
    const std::size_t blocks = cs::kCardBlocks[card].size();
    ASSERT_EQ(run.block_retraces.size(), blocks) << "card " << card;
    ASSERT_EQ(run.block_retraces[0], kFirstBlockRetrace);
    const std::uint32_t first = run.start_ticks + TitleCard::kFirstBlockTicks;
    EXPECT_GE(run.ticks_at_retrace[kFirstBlockRetrace], first);
    EXPECT_LE(run.ticks_at_retrace[kFirstBlockRetrace], first + kTicksPerFrame);

    std::uint32_t since = first;
    int previous = kFirstBlockRetrace;
    for (std::size_t b = 0; b < blocks; ++b) {
      const std::uint32_t delay = cs::kCardBlocks[card][b].delay_ticks;
      // The wait after block b ends at the first retrace at which `delay` has passed.
      int end = previous + 1;
      while (end < static_cast<int>(run.ticks_at_retrace.size()) &&
             run.ticks_at_retrace[end] - since < delay)
        ++end;
      ASSERT_LT(end, static_cast<int>(run.ticks_at_retrace.size())) << "card " << card;
      if (b + 1 < blocks) {
        EXPECT_EQ(run.block_retraces[b + 1], end) << "card " << card << " block " << b + 1;
      } else {
        EXPECT_EQ(static_cast<int>(run.ticks_at_retrace.size()), end + 1) << "card " << card;
        EXPECT_EQ(run.return_ticks, run.ticks_at_retrace[end]);
      }
      since = run.ticks_at_retrace[end];
      previous = end;
    }
    EXPECT_EQ(cs::kAssembled.bytes[script + blocks * cs::kBlockBytes], 0);
    EXPECT_GE(run.return_ticks - run.start_ticks, 3072u) << "card " << card;
  }

  // WidePage, 2 scan lines per row, start 0, panning 0, the card palette over white, the
  // panel at the left, and the map mask as the last cell drawn left it.
  void ExpectStateOnReturn(const TitleCard& card, int index) {
    const machine::VgaRegisters& regs = pc_.vga().registers();
    EXPECT_EQ(regs.crtc[0x13], 0x50);
    EXPECT_EQ(regs.crtc[0x09] & 0x1F, 1);
    EXPECT_EQ(regs.crtc[0x0C], 0);
    EXPECT_EQ(regs.crtc[0x0D], 0);
    EXPECT_EQ(regs.PelPanning(), 0);
    for (int i = 0; i < 256; ++i) {
      const auto& e = pc_.vga().dac().entry(static_cast<std::uint8_t>(i));
      const std::uint8_t rgb[3] = {e.red, e.green, e.blue};
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(rgb[c], i < 98 ? card.palette()[3 * i + c] : 63) << "entry " << i;
    }
    const std::span<const cs::Block> blocks = cs::kCardBlocks[index];
    std::uint8_t mask = 0;
    for (std::string_view line : blocks.back().lines)
      for (char c : line)
        if (c != '@') mask = c == ' ' ? 0x0F : 0x01;
    EXPECT_EQ(regs.MapMask(), mask) << "card " << index;

    const picture_pack::IndexedImage panel = picture_pack::ReadIndexedPng(
        PLONDERIJK_SOURCE_DIR "/show/parts/title_card/data/card_panel.png");
    const machine::VideoMemory& video = pc_.vga().video_memory();
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 84; ++x)
        ASSERT_EQ(video.PlaneByte(x & 3, static_cast<std::uint16_t>(160 * y + x / 4)),
                  panel.pixels[84 * y + x])
            << x << ", " << y;
  }

  machine::Machine pc_{machine::MachineConfig{}};
  // One watch for all the cards: a card that begins during the retrace that ended the one
  // before waits for the next, and only a watch that saw that retrace knows it.
  std::function<void(int)> on_retrace_;
  testing::RetraceWatch watch_{pc_.bus(), [this](int n) {
                                 if (on_retrace_) on_retrace_(n);
                               }};
};

// The six cards one after the other, as in the show: timing, drawing and the state each
// leaves.
TEST_F(TitleCardTest, SixCardsDrawTheirScriptsOnTime) {
  InShow([&](Player& player, TitleCard& card) {
    for (int index = 0; index < cs::kCards; ++index) {
      const CardRun run = RunCard(player, card, index);
      ExpectTimeline(run, index);
      ExpectStateOnReturn(card, index);
    }
    // Card 5's last block wiped lines 1, 3 and 5 and kept lines 2 and 4 (marked by the test).
    const machine::VideoMemory& video = pc_.vga().video_memory();
    for (int line = 0; line < cs::kLines; ++line)
      for (int cell = 0; cell < cs::kCells; ++cell)
        EXPECT_EQ(video.PlaneByte(2, CellOffset(line, cell)), line % 2 == 0 ? 0 : kMark)
            << "line " << line + 1 << " cell " << cell + 1;
  });
}

// With the clock six times faster the slide and fade outlast the first 576 ticks: the first
// block comes at the retrace right after them, and the next wait counts from then.
TEST_F(TitleCardTest, ASlideLongerThanTheFirstWaitDrawsTheFirstBlockRightAfter) {
  InShow([&](Player& player, TitleCard& card) {
    pc_.cpu().Out8(0x43, 0x36);
    pc_.cpu().Out8(0x40, 2386 / 6 & 0xFF);
    pc_.cpu().Out8(0x40, 2386 / 6 >> 8);
    const CardRun run = RunCard(player, card, 2);
    ASSERT_EQ(run.block_retraces.size(), 3u);
    const std::uint32_t slide_end = run.ticks_at_retrace[kFirstBlockRetrace - 1];
    EXPECT_GT(slide_end - run.start_ticks, TitleCard::kFirstBlockTicks);
    EXPECT_EQ(run.block_retraces[0], kFirstBlockRetrace);
    // The second block waits 576 ticks from the end of the slide, not from the card's start.
    const int second = run.block_retraces[1];
    EXPECT_GE(run.ticks_at_retrace[second] - slide_end, 576u);
    EXPECT_LT(run.ticks_at_retrace[second - 1] - run.ticks_at_retrace[kFirstBlockRetrace], 576u);
    EXPECT_GE(run.return_ticks - run.start_ticks, 3072u);
  });
}

// Every card's waits add up to 3,072 ticks; the last block of the last card wipes the text.
// The view starts at pixel 96 and walks the slide table down to 0, one frame a step, while
// the 32 uploads bring the palette from near white to its own colours.
TEST_F(TitleCardTest, SlidesThePanelInWhileTheColoursComeOutOfWhite) {
  InShow([&](Player& player, TitleCard& card) {
    std::vector<int> view;  // pixel column set by each PanToPixel
    std::vector<std::vector<std::uint8_t>> uploads;
    int start_byte = -1;
    bool panning_next = false, uploading = false;
    watch_.OnWrite([&](std::uint16_t port, std::uint16_t value) {
      if (port == kCrtcPort && (value & 0xFF) == 0x0D) start_byte = value >> 8;
      if (port == kAttributePort && panning_next) view.push_back(4 * start_byte + value / 2);
      if (port == kAttributePort) panning_next = value == 0x33;
      if (port == kDacWriteIndexPort) {
        uploading = value == 0 && !view.empty();
        if (uploading) uploads.emplace_back();
      } else if (port == kDacDataPort && uploading) {
        uploads.back().push_back(static_cast<std::uint8_t>(value));
      }
    });
    RunCard(player, card, 0);
    watch_.OnWrite(nullptr);

    std::vector<int> expected;
    for (int k = 31; k >= 0; --k) expected.push_back(TitleCard::kSlideTable[k]);
    EXPECT_EQ(view, expected);
    ASSERT_EQ(uploads.size(), 32u);
    for (int step = 0; step < 32; ++step) {
      ASSERT_EQ(uploads[step].size(), 294u);
      for (std::size_t i = 0; i < 294; ++i)
        ASSERT_EQ(uploads[step][i], FadeFromWhite(card.palette()[i], 31 - step)) << step;
    }
  });
}

TEST(TitleCardScripts, EachCardLasts3072TicksAndTheLastWipesItsText) {
  for (int card = 0; card < cs::kCards; ++card) {
    std::uint32_t total = TitleCard::kFirstBlockTicks;
    for (const cs::Block& block : cs::kCardBlocks[card]) total += block.delay_ticks;
    EXPECT_EQ(total, 3072u) << card;
  }
  // Card 5's last block: lines 1, 3 and 5 cleared, 2 and 4 kept.
  const cs::Block& wipe = cs::kCardBlocks[5].back();
  for (int line = 0; line < cs::kLines; ++line)
    EXPECT_EQ(wipe.lines[line], line % 2 == 0 ? cs::kBlank : cs::kKeepLine) << line;
}

}  // namespace
}  // namespace show
