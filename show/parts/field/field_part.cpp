#include "show/parts/field/field_part.h"

#include <algorithm>

#include "field/field_logo_data.h"
#include "field/field_sine_data.h"
#include "field/field_table_data.h"
#include "show/display/palette.h"
#include "show/display/vga_recipes.h"
#include "show/player/player.h"

namespace show {

namespace {
constexpr std::uint32_t kScreen = std::uint32_t{kVideoSegment} << 4;
constexpr std::uint32_t kClearBytes = 64000;
}  // namespace

FieldPart::FieldPart(machine::Cpu& cpu, const Player& player,
                     std::span<const std::uint8_t, kCardPaletteBytes> card_palette)
    : cpu_(cpu),
      player_(player),
      sine_(data::kFieldSine),
      // The table's picture carries FieldPalette: the two are designed together.
      palette_(data::kFieldTablePalette),
      logo_(data::kFieldLogoPixels),
      table_(data::kFieldTablePixels.begin(), data::kFieldTablePixels.end()) {
  std::ranges::copy(card_palette, card_palette_.begin());
}

void FieldPart::Run() {
  const std::uint32_t start = player_.data().SyncTicks;
  WaitRetrace(cpu_);
  FadeRun(cpu_, FadeToBlack, card_palette_, work_palette_, 0, 32, 0);
  SetMapMask(cpu_, 0x0F);
  cpu_.memory().Fill(kScreen, kClearBytes, 0);
  SetRowRepeat(cpu_, 3);
  table_.back() = kLastTableByte;
  UploadPalette(cpu_, 0, palette_);

  do {
    ShowPage(cpu_, field_page_);
    WaitRetrace(cpu_);
    DrawFrame();
  } while (static_cast<std::int32_t>(player_.data().SyncTicks - start) <
           static_cast<std::int32_t>(kLengthTicks));
}

void FieldPart::DrawFrame() {
  field_page_ ^= kFlip16000;
  DrawEffect();
  DrawLogo();
  if (field_rows_ < kRows) ++field_rows_;
  for (std::size_t i = 0; i < field_phases_.size(); ++i)
    field_phases_[i] = (field_phases_[i] + kPhaseSteps[i]) & 0x3FF;
}

void FieldPart::DrawLogo() {
  machine::Memory& memory = cpu_.memory();
  const std::uint32_t origin =
      (std::uint32_t{field_page_} << 4) + kRowBytes * kLogoTopRow + kLogoByteColumn;
  const std::uint8_t* source = logo_.data();
  // Opaque: the logo's colour-0 pixels are written black over the effect.
  ForEachPlane(cpu_, [&](int) {
    for (int y = 0; y < kLogoRows; ++y) {
      const std::uint32_t line = origin + static_cast<std::uint32_t>(kRowBytes * y);
      for (int c = 0; c < kLogoRowBytes; ++c) memory.Write8(line + c, *source++);
    }
  });
}

}  // namespace show
