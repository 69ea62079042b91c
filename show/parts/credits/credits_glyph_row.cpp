#include "show/display/vga_recipes.h"
#include "show/parts/credits/credits_part.h"

// One glyph row of one text line, written into both copies of the ring.
namespace show {
namespace {

constexpr std::uint32_t kScreen = std::uint32_t{kVideoSegment} << 4;

bool IsLetter(std::uint8_t c) {
  return c >= 'A' && c <= 'Z';
}

}  // namespace

void CreditsPart::DrawGlyphRow() {
  machine::Memory& memory = cpu_.memory();
  const std::size_t line = std::size_t{text_line_} * kTextColumns;
  // The plane offset: where this plane's part of the font begins.
  std::size_t plane_offset = 0;
  ForEachPlane(cpu_, [&](int) {
    const std::size_t font_row = plane_offset + std::size_t{glyph_row_} * kFontRowBytes;
    for (int i = 0; i < kTextColumns; ++i) {
      // A space, and anything that is not a letter, draws colour 0 and reads nothing.
      const std::uint8_t c = text_[line + i];
      const std::uint32_t address = draw_row_ + 3u * i;
      for (std::uint32_t b = 0; b < 3; ++b) {
        const std::uint8_t value = IsLetter(c) ? font_[font_row + 3u * (c - 'A') + b] : 0;
        memory.Write8(kScreen + address + b, value);
        memory.Write8(kScreen + address + b + kRingBytes, value);
      }
    }
    plane_offset += std::size_t{kGlyphRows} * kFontRowBytes;
  });

  if (++glyph_row_ == kGlyphRows) {
    glyph_row_ = 0;
    ++text_line_;
    // The end marker is looked for only where a line begins.
    if (text_[std::size_t{text_line_} * kTextColumns] == 0) {
      text_line_ = 0;
      credits_ended_ = 1;
    }
  }
  draw_row_ = static_cast<std::uint16_t>(draw_row_ + kRowBytes);
  if (draw_row_ == kRingBytes + kTextColumn) draw_row_ = kTextColumn;
}

}  // namespace show
