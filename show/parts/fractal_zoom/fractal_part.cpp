#include "show/parts/fractal_zoom/fractal_part.h"

#include <algorithm>

#include "machine/registers.h"
#include "show/display/palette.h"
#include "show/display/vga_recipes.h"
#include "show/parts/fractal_zoom/julia.h"
#include "show/parts/logo_scroller/logo_scroller.h"

namespace show {

namespace {
constexpr std::uint32_t kScreen = std::uint32_t{kVideoSegment} << 4;
}  // namespace

FractalPart::FractalPart(machine::Cpu& cpu, LogoScroller& logo,
                         std::span<const std::uint8_t, kCardPaletteBytes> card_palette)
    : cpu_(cpu), logo_(logo) {
  std::ranges::copy(card_palette, card_palette_.begin());
}

void FractalPart::Run() {
  WaitRetrace(cpu_);
  FadeRun(cpu_, FadeToBlack, card_palette_, work_palette_, 0, 32, 0);
  logo_.LogoIntro();

  WaitRetrace(cpu_);
  machine::Registers regs;
  regs.ax = 0x0013;  // BIOS mode 13h: chained 320 x 200, the screen cleared to colour 0
  cpu_.Int(0x10, regs);
  UploadPalette(cpu_, 0, kFractalPalette);
  WipeCurtain();
  SetRowRepeat(cpu_, 4);  // 5 scan lines a row: rows 0..79 fill the screen

  do {
    WaitRetrace(cpu_);
    DrawFrame();
  } while (fractal_frame_ != kFrames);
}

void FractalPart::WipeCurtain() {
  machine::Memory& memory = cpu_.memory();
  for (int step = 0; step < kCurtainSteps; ++step) {
    WaitRetrace(cpu_);
    for (int i = 0; i < kBands; ++i) {
      const std::int16_t offset = curtain_bands_[i];
      if (offset >= 0 && offset <= kLastBandRow) {
        memory.Fill(kScreen + kBandBytes * static_cast<std::uint32_t>(i) +
                        static_cast<std::uint32_t>(offset),
                    kScreenRowBytes, kCurtainColour);
      }
    }
    for (std::int16_t& offset : curtain_bands_)
      offset = static_cast<std::int16_t>(offset + kScreenRowBytes);
  }
}

void FractalPart::DrawFrame() {
  machine::Memory& memory = cpu_.memory();
  std::int32_t y = kFirstY;
  for (int i = 0; i < kComputedRows; ++i) {
    y += kStepY;
    std::int32_t x = kFirstX;
    auto offset = static_cast<std::uint16_t>(kScreenRowBytes * i);
    for (int j = 0; j < kColumns; ++j, x += kStepX, offset += 2) {
      const std::uint8_t colour = julia::Colour(x, y, fractal_c_.cr, fractal_c_.ci);
      // One word covers the cell's two pixels; the second lands at row 79 - i, pixels
      // 318 - 2j and 319 - 2j, where the set's symmetry z -> -z puts the same colour.
      const auto word = static_cast<std::uint16_t>(colour * 0x0101);
      memory.Write16(kScreen + offset, word);
      memory.Write16(kScreen + static_cast<std::uint16_t>(kReflection - offset), word);
    }
  }
  MoveC();
  ++fractal_frame_;
}

void FractalPart::MoveC() {
  // With f the frame just drawn: cr +100 to frame 199, -20 from 200; ci +100 to frame 164,
  // -100 from 165 to 239, +80 from 240.
  const std::uint16_t f = fractal_frame_;
  fractal_c_.cr += 100;
  if (f >= 200) fractal_c_.cr -= 120;
  fractal_c_.ci += 100;
  if (f >= 165) fractal_c_.ci -= 200;
  if (f >= 240) fractal_c_.ci += 180;
}

}  // namespace show
