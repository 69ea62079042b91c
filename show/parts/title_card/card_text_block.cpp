#include "show/display/vga_recipes.h"
#include "show/parts/title_card/card_scripts.h"
#include "show/parts/title_card/title_card.h"

// DrawTextBlock: five lines of fifteen 12 x 17 cells to the right of the panel.
namespace show {
namespace {

constexpr std::uint32_t kScreen = std::uint32_t{kVideoSegment} << 4;

}  // namespace

void TitleCard::DrawTextBlock() {
  const std::span<const std::uint8_t> block =
      scripts_.subspan(script_position_, card_scripts::kBlockBytes);
  for (int line = 0; line < card_scripts::kLines; ++line) {
    for (int i = 0; i < card_scripts::kCells; ++i) {
      const std::uint8_t c = block[line * card_scripts::kCells + i];
      const auto cell = static_cast<std::uint16_t>(kTextStart + line * kLineBytes + i * kCellBytes);
      if (c >= 'A' && c <= 'Z') {
        DrawLetter(cell, static_cast<std::uint8_t>(c - 'A'));
      } else if (c == ' ') {
        ClearCell(cell);
      }
      // The keep marker leaves the cell as an earlier block drew it.
    }
  }
  const std::span<const std::uint8_t> delay = block.subspan(card_scripts::kTextBytes, 4);
  block_delay_ = static_cast<std::uint32_t>(delay[0] | (delay[1] << 8) | (delay[2] << 16) |
                                            (std::uint32_t{delay[3]} << 24));
  script_position_ += card_scripts::kBlockBytes;
}

// The glyph's 17 rows of 3 bytes, plane by plane: rows 80 bytes apart in the font, 160 on the
// screen. The map mask is left at 01h.
void TitleCard::DrawLetter(std::uint16_t cell, std::uint8_t letter) {
  machine::Memory& memory = cpu_.memory();
  std::size_t source = std::size_t{kCellBytes} * letter;
  ForEachPlane(cpu_, [&](int) {
    for (std::uint32_t row = 0; row < kGlyphRows; ++row) {
      for (std::uint32_t i = 0; i < kCellBytes; ++i) {
        memory.Write8(kScreen + cell + row * kScreenRowBytes + i,
                      font_[source + row * kFontRowBytes + i]);
      }
    }
    source += std::size_t{kGlyphRows} * kFontRowBytes;
  });
}

void TitleCard::ClearCell(std::uint16_t cell) {
  machine::Memory& memory = cpu_.memory();
  SetMapMask(cpu_, 0x0F);
  for (std::uint32_t row = 0; row < kGlyphRows; ++row)
    for (std::uint32_t i = 0; i < kCellBytes; ++i)
      memory.Write8(kScreen + cell + row * kScreenRowBytes + i, 0);
}

}  // namespace show
