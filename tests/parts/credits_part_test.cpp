#include "show/parts/credits/credits_part.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "credits/credits_text_data.h"
#include "machine/machine.h"
#include "retrace_watch.h"
#include "show/display/palette.h"
#include "show/display/vga_recipes.h"
#include "show/player/player.h"
#include "show/player/volume_pitch.h"
#include "title_card/card_panel_data.h"
#include "tools/picture_pack/png_io.h"

namespace show {
namespace {

constexpr int kTextRows = 90 * CreditsPart::kGlyphRows;  // 1710 passes
constexpr int kRingRows = 210;
constexpr std::uint8_t kUntouched = 42;  // DAC entries 98..255 before the part

// What the part did, seen from outside: the retraces, the ring positions it passed through,
// and the palette uploads of the fade with the master volume at each.
struct CreditsRun {
  std::vector<std::pair<std::uint16_t, std::uint16_t>> scroll_start_steps;  // from, to
  std::vector<std::pair<std::uint16_t, std::uint16_t>> draw_row_steps;
  std::vector<std::vector<std::uint8_t>> uploads;
  std::vector<std::array<std::uint16_t, 65>> volume_at_upload;
  int frames_checked = 0;
};

// Compares each frame of the scroll near the ring's wrap with the text laid out as one long
// strip: frame f of the scroll shows the window one pixel row further every second frame,
// half a row further up on the odd ones.
class ScrollPictureCheck : public machine::FrameSink {
 public:
  explicit ScrollPictureCheck(machine::Vga& vga, CreditsRun& run)
      : vga_(vga),
        run_(run),
        font_(picture_pack::ReadIndexedPng(PLONDERIJK_SOURCE_DIR
                                           "/show/parts/credits/data/credits_font.png")) {}

  void OnFrame(const machine::Frame& frame) override {
    if (scroll_frame_ < 0) {
      // The first frame of the scroll: the window at ring row 1 with 80-byte rows.
      if (vga_.registers().crtc[0x13] != 0x28 || vga_.latches().start_address != 80) return;
      scroll_frame_ = 0;
    }
    const int preset = scroll_frame_ % 2;
    const int window = 1 + scroll_frame_ / 2;  // the window's first row in the long strip
    ++scroll_frame_;
    EXPECT_EQ(vga_.registers().crtc[0x08], preset) << "scroll frame " << scroll_frame_ - 1;
    EXPECT_EQ(vga_.latches().start_address, 80 * (window % kRingRows));
    const int ring_row = window % kRingRows;
    if (ring_row > 3 && ring_row < kRingRows - 3) return;  // only frames around the wrap
    ++run_.frames_checked;
    for (int line = 0; line < 400; ++line) {
      const int strip_row = window + (line + preset) / 2 - kRingRows;
      for (int x = 0; x < 320; ++x) {
        ASSERT_EQ(frame.pixels[static_cast<std::size_t>(line) * frame.width + 2 * x],
                  vga_.dac().Rgb()[Expected(strip_row, x)])
            << "window " << window << " preset " << preset << " scan line " << line << " x " << x;
      }
    }
  }

 private:
  // The colour of pixel x of text row n (n < 0: nothing drawn there yet).
  std::uint8_t Expected(int n, int x) const {
    if (n < 0 || x < 40 || x >= 280) return 0;
    const int line = (n / CreditsPart::kGlyphRows) % 90;
    const std::uint8_t c = data::kCreditsText[line * 20 + (x - 40) / 12];
    if (c == ' ') return 0;
    return font_.pixels[(n % CreditsPart::kGlyphRows) * 320 + 12 * (c - 'A') + (x - 40) % 12];
  }

  machine::Vga& vga_;
  CreditsRun& run_;
  picture_pack::IndexedImage font_;
  int scroll_frame_ = -1;
};

class CreditsPartTest : public ::testing::Test {
 protected:
  // Runs the part on the screen the last title card leaves: 160-byte rows, the card palette
  // in entries 0..97. `on_pass` is told the glyph rows drawn so far at each retrace.
  CreditsRun Run(const std::function<void(int rows_drawn)>& on_pass, bool check_pictures) {
    CreditsRun run;
    pc_.Run([&](machine::Cpu& cpu, machine::Registers&) {
      // As the driver leaves it for the whole show: the keyboard interrupt masked.
      cpu.Out8(0x21, static_cast<std::uint8_t>(cpu.In8(0x21) | 0x02));
      SetUnchainedMode(cpu);
      SetRowPitch(cpu, 0x50);
      FillDac(cpu, kUntouched);
      UploadPalette(cpu, 0, data::kCardPanelPalette);

      Player player(cpu);
      CreditsPart part(cpu, player, data::kCardPanelPalette);
      ScrollPictureCheck pictures(pc_.vga(), run);
      if (check_pictures) pc_.vga().SetFrameSink(&pictures);
      std::uint16_t scroll_start = part.ScrollStart(), draw_row = part.DrawRow();
      std::uint32_t rows_drawn = 0;
      bool uploading = false;
      testing::RetraceWatch watch(pc_.bus(), [&](int) {
        if (part.ScrollStart() != scroll_start)
          run.scroll_start_steps.emplace_back(scroll_start, part.ScrollStart());
        if (part.DrawRow() != draw_row) {
          run.draw_row_steps.emplace_back(draw_row, part.DrawRow());
          ++rows_drawn;
        }
        scroll_start = part.ScrollStart();
        draw_row = part.DrawRow();
        if (on_pass) on_pass(static_cast<int>(rows_drawn));
      });
      watch.OnWrite([&](std::uint16_t port, std::uint16_t value) {
        if (port == kDacWriteIndexPort) {
          uploading = value == 0;
          if (uploading) {
            run.uploads.emplace_back();
            run.volume_at_upload.push_back(player.data().VolumeTable);
          }
        } else if (port == kDacDataPort && uploading) {
          run.uploads.back().push_back(static_cast<std::uint8_t>(value));
        }
      });
      part.Run();
      pc_.vga().SetFrameSink(nullptr);
      ExpectStateOnReturn(part, player);
      ended_ = part.CreditsEnded();
      text_position_ = part.TextLine() * CreditsPart::kGlyphRows + part.GlyphRow();
    });
    return run;
  }

  // 80-byte rows, preset row scan 1, panning 0, PresetWord back at 0008h, entries 0..97 black
  // and the rest untouched, the master volume at 0.
  void ExpectStateOnReturn(const CreditsPart& part, const Player& player) {
    const machine::VgaRegisters& regs = pc_.vga().registers();
    EXPECT_EQ(regs.crtc[0x13], 0x28);
    EXPECT_EQ(regs.crtc[0x08], 1);
    EXPECT_EQ(regs.PelPanning(), 0);
    EXPECT_EQ(part.PresetWord(), 0x0008);
    for (int i = 0; i < 256; ++i) {
      const auto& e = pc_.vga().dac().entry(static_cast<std::uint8_t>(i));
      const int expected = i < 98 ? 0 : kUntouched;
      EXPECT_EQ(e.red, expected) << i;
      EXPECT_EQ(e.green, expected) << i;
      EXPECT_EQ(e.blue, expected) << i;
    }
    EXPECT_EQ(player.data().VolumeTable, VolumeTableFor(0));
  }

  // 64 uploads of the 98 entries, each the card palette scaled by 64 with k = 63 .. 0, the
  // master volume set to the same level just before.
  static void ExpectFade(const CreditsRun& run) {
    ASSERT_EQ(run.uploads.size(), 64u);
    for (unsigned step = 0; step < 64; ++step) {
      const unsigned k = 63 - step;
      ASSERT_EQ(run.uploads[step].size(), 294u);
      for (std::size_t i = 0; i < 294; ++i)
        ASSERT_EQ(run.uploads[step][i], ScaleBy64(data::kCardPanelPalette[i], k)) << step;
      EXPECT_EQ(run.volume_at_upload[step], VolumeTableFor(static_cast<std::uint8_t>(k))) << k;
    }
  }

  machine::Machine pc_{machine::MachineConfig{}};
  bool ended_ = false;
  int text_position_ = 0;
};

// The whole text scrolls through the ring: ScrollStart and DrawRow wrap after 210 rows, the
// frames across each wrap show the text as one strip, the end marker ends the scroll after
// 1710 rows and the 32 rows of the fade start the text again.
TEST_F(CreditsPartTest, ScrollsTheWholeTextThroughTheRingWithoutASeam) {
  const CreditsRun run = Run(nullptr, true);
  EXPECT_TRUE(ended_);
  EXPECT_EQ(text_position_, 32);  // line 1, glyph row 13
  EXPECT_GT(run.frames_checked, 8 * 14);

  ASSERT_EQ(run.draw_row_steps.size(), static_cast<std::size_t>(kTextRows + 32));
  for (const auto& [from, to] : run.draw_row_steps)
    EXPECT_EQ(to, from == 16730 ? 10 : from + 80) << from;
  int wraps = 0;
  for (const auto& [from, to] : run.scroll_start_steps) {
    EXPECT_EQ(to, from == 16720 ? 0 : from + 80) << from;
    wraps += to == 0;
  }
  EXPECT_EQ(wraps, (kTextRows + 32 + 1) / kRingRows);
  ExpectFade(run);
}

// Port 60h is read once a pass: Escape's release code and other keys let the scroll go on;
// Escape's make code ends it, and the fade still runs its 64 steps.
TEST_F(CreditsPartTest, OnlyEscapesMakeCodeEndsTheScroll) {
  struct Key {
    int at_row;
    std::uint8_t code;
  };
  const Key keys[] = {{100, 0x81}, {200, 0x1C}, {300, 0x39}, {400, 0x01}};
  std::size_t next = 0;
  const CreditsRun run = Run(
      [&](int rows) {
        if (next < std::size(keys) && rows == keys[next].at_row)
          pc_.keyboard().Deliver(keys[next++].code);
      },
      false);
  EXPECT_EQ(next, std::size(keys));
  EXPECT_FALSE(ended_);
  // The pass that drew row 400 read the Escape code and ended the scroll; the fade drew 32.
  EXPECT_EQ(run.draw_row_steps.size(), 401u + 32u);
  EXPECT_EQ(text_position_, 401 + 32);
  ExpectFade(run);
}

}  // namespace
}  // namespace show
