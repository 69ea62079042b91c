#include "show/parts/title_card/title_card.h"

#include "show/display/palette.h"
#include "show/display/vga_recipes.h"
#include "show/parts/title_card/card_scripts.h"
#include "show/player/player.h"
#include "title_card/card_font_data.h"
#include "title_card/card_panel_data.h"

namespace show {
namespace {

constexpr std::uint32_t kScreen = std::uint32_t{kVideoSegment} << 4;
constexpr std::uint32_t kClearBytes = 64000;
// One pass of a tight loop that reads SyncTicks and compares.
constexpr machine::Picoseconds kPollPass = machine::kMicrosecond;

bool Reached(std::uint32_t now, std::uint32_t since, std::uint32_t ticks) {
  return static_cast<std::int32_t>(now - since) >= static_cast<std::int32_t>(ticks);
}

}  // namespace

TitleCard::TitleCard(machine::Cpu& cpu, Player& player)
    : cpu_(cpu),
      player_(player),
      panel_(data::kCardPanelPixels),
      palette_(data::kCardPanelPalette),
      font_(data::kCardFontPixels),
      scripts_(card_scripts::kAssembled.bytes),
      script_table_(card_scripts::kAssembled.table) {}

std::uint32_t TitleCard::SyncTicks() const {
  return player_.data().SyncTicks;
}

void TitleCard::Run(int card) {
  const std::uint32_t start = SyncTicks();
  SetUpScreen();
  SlideAndFade();
  while (!Reached(SyncTicks(), start, kFirstBlockTicks)) cpu_.Wait(kPollPass);

  // Each wait counts from the moment the previous one ended, so frame rounding adds up.
  std::uint32_t since = SyncTicks();
  WaitRetrace(cpu_);
  script_position_ = script_table_[card];
  DrawTextBlock();
  for (;;) {
    do {
      WaitRetrace(cpu_);
    } while (!Reached(SyncTicks(), since, block_delay_));
    since = SyncTicks();
    if (scripts_[script_position_] == 0) return;
    DrawTextBlock();
    if (block_delay_ == 0) return;
  }
}

void TitleCard::SetUpScreen() {
  WaitRetrace(cpu_);
  FillDac(cpu_, 63, 256);

  SetMapMask(cpu_, 0x0F);
  cpu_.memory().Fill(kScreen, kClearBytes, 0);

  SetRowPitch(cpu_, 0x50);
  SetRowRepeat(cpu_, 1);
  SetDisplayStart(cpu_, 0);

  // The panel's rows of 21 bytes per plane go to the left end of the 160-byte rows.
  machine::Memory& memory = cpu_.memory();
  std::size_t source = 0;
  ForEachPlane(cpu_, [&](int) {
    for (std::uint32_t row = 0; row < kPanelHeight; ++row) {
      for (std::uint32_t i = 0; i < kPanelRowBytes; ++i)
        memory.Write8(kScreen + row * kScreenRowBytes + i, panel_[source++]);
    }
  });
}

// The view starts at pixel 96, the panel just out of sight to the left, and comes back to 0
// as the colours emerge from white.
void TitleCard::SlideAndFade() {
  for (int k = 31; k >= 0; --k) {
    ComputeFadeStep(FadeFromWhite, palette_, work_palette_, static_cast<unsigned>(k));
    PanToPixel(cpu_, kSlideTable[k]);
    UploadPalette(cpu_, 0, work_palette_);
  }
}

}  // namespace show
