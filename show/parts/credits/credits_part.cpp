#include "show/parts/credits/credits_part.h"

#include <algorithm>

#include "credits/credits_font_data.h"
#include "credits/credits_text_data.h"
#include "show/display/palette.h"
#include "show/display/vga_recipes.h"
#include "show/player/player.h"

namespace show {
namespace {

constexpr std::uint32_t kScreen = std::uint32_t{kVideoSegment} << 4;
constexpr std::uint32_t kClearBytes = 64000;
constexpr unsigned kFadeSteps = 64;

}  // namespace

CreditsPart::CreditsPart(machine::Cpu& cpu, Player& player,
                         std::span<const std::uint8_t, kPaletteBytes> card_palette)
    : cpu_(cpu), player_(player), text_(data::kCreditsText), font_(data::kCreditsFontPixels) {
  std::ranges::copy(card_palette, palette_.begin());
}

void CreditsPart::Run() {
  SlideOutAndClear();
  Scroll();
  FadeOut();
}

// The view moves from pixel 0 to 96 of the card's 160-byte rows: the panel leaves to the left.
// The cleared screen shows the card palette's colour 0.
void CreditsPart::SlideOutAndClear() {
  for (std::uint8_t x : kCreditsPan) PanToPixel(cpu_, x);
  SetMapMask(cpu_, 0x0F);
  cpu_.memory().Fill(kScreen, kClearBytes, 0);
  WaitRetrace(cpu_);
  SetRowPitch(cpu_, 0x28);
}

// Each pass shows the window at ScrollStart twice, the second time one scan line further up,
// so the text climbs one scan line per frame.
void CreditsPart::Scroll() {
  for (;;) {
    SetDisplayStart(cpu_, scroll_start_);
    WaitRetrace(cpu_);
    SetPresetRowScan(cpu_, 0);
    WaitRetrace(cpu_);
    SetPresetRowScan(cpu_, 1);
    AdvanceScrollStart();
    DrawGlyphRow();
    if (credits_ended_ == 1) return;
    // The keyboard interrupt is masked: port 60h holds the last code the keyboard sent.
    if (cpu_.In8(kKeyboardDataPort) == kEscapeMakeCode) return;
  }
}

// Music and colours go down together, one level a frame; the scroll goes on at the same pace,
// the preset row scan flipping each frame and the display start moving every second one.
void CreditsPart::FadeOut() {
  for (unsigned k = kFadeSteps - 1;; --k) {
    player_.PlayerSetMasterVolume(static_cast<std::uint8_t>(k));
    ComputeFadeStep(ScaleBy64, palette_, work_palette_, k);
    if (preset_word_ == kPresetRowScanWord) SetDisplayStart(cpu_, scroll_start_);
    WaitRetrace(cpu_);
    UploadPalette(cpu_, 0, work_palette_);
    const std::uint16_t written = preset_word_;
    cpu_.Out16(kCrtcPort, written);
    preset_word_ ^= 0x0100;
    if (written == kPresetRowScanWord) {
      AdvanceScrollStart();
      DrawGlyphRow();
    }
    if (k == 0) break;
  }
}

void CreditsPart::AdvanceScrollStart() {
  scroll_start_ = static_cast<std::uint16_t>(scroll_start_ + kRowBytes);
  if (scroll_start_ == kRingBytes) scroll_start_ = 0;
}

}  // namespace show
