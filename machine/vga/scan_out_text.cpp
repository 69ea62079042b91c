#include <algorithm>
#include <array>
#include <cstring>

#include "machine/vga/row_walker.h"
#include "machine/vga/scan_out_modes.h"

namespace machine::scan_out {

namespace {

constexpr int kMaxDots = 256 * 9;

// Plane 2 offset of font map n (SEQ 03h): maps 0-3 at 0, 4000h, 8000h, C000h; 4-7 at
// 2000h, 6000h, A000h, E000h. Glyphs are 32 bytes apart.
constexpr std::uint32_t FontMapBase(int map) {
  return static_cast<std::uint32_t>(((map & 3) << 14) | ((map & 4) << 11));
}

// Horizontal pel panning in dots: 9-dot text shifts by value + 1 for 0-7 and not at all
// for 8 (the BIOS value); 8-dot text by value & 7.
int TextPanDots(std::uint8_t value, int dots_per_char) {
  if (dots_per_char == 9) return (value & 0x0F) < 8 ? (value & 0x0F) + 1 : 0;
  return value & 7;
}

// For each font byte, the eight dots as all-ones (foreground) or zero (background) masks.
struct GlyphDotMasks {
  std::array<std::array<std::uint32_t, 8>, 256> masks;
  constexpr GlyphDotMasks() : masks() {
    for (int bits = 0; bits < 256; ++bits) {
      for (int i = 0; i < 8; ++i) masks[bits][i] = (bits & (0x80 >> i)) ? 0xFFFFFFFFu : 0u;
    }
  }
};
constexpr GlyphDotMasks kGlyphDots;

struct TextLineContext {
  const VideoMemory* memory;
  CrtcAddressing address;
  std::array<std::uint32_t, 16> colours;
  std::uint32_t font_base_a;  // attribute bit 3 = 1
  std::uint32_t font_base_b;  // attribute bit 3 = 0
  int dots_per_char;
  bool line_graphics;
  bool blink_enabled;
  BlinkPhase blink;
  bool cursor_on_line;
  std::uint32_t cursor_location;
};

// Draws the cells of one scan line into `out` (cells x dots wide).
void DrawTextLine(const TextLineContext& c, std::uint32_t row, int row_scan, int cells,
                  std::uint32_t* out) {
  for (int cell = 0; cell < cells; ++cell) {
    std::uint32_t counter = row + static_cast<std::uint32_t>(cell);
    std::uint16_t offset = c.address(counter);
    std::uint32_t word = c.memory->Word(offset);
    auto character = static_cast<std::uint8_t>(word);
    auto attribute = static_cast<std::uint8_t>(word >> 8);
    std::uint32_t font_base = (attribute & 0x08) ? c.font_base_a : c.font_base_b;
    auto glyph =
        c.memory->PlaneByte(2, static_cast<std::uint16_t>(font_base + character * 32u +
                                                          static_cast<std::uint32_t>(row_scan)));
    int foreground = attribute & 0x0F;
    int background = attribute >> 4;
    if (c.blink_enabled) {
      background &= 0x07;
      if ((attribute & 0x80) && !c.blink.characters_visible) foreground = background;
    }
    // The cursor sets every font bit of its scan lines.
    if (c.cursor_on_line && (counter & 0xFFFF) == c.cursor_location) glyph = 0xFF;
    std::uint32_t fg = c.colours[foreground];
    std::uint32_t bg = c.colours[background];
    std::uint32_t* dot = out + cell * c.dots_per_char;
    const std::array<std::uint32_t, 8>& mask = kGlyphDots.masks[glyph];
    std::uint32_t diff = fg ^ bg;
    for (int i = 0; i < 8; ++i) dot[i] = bg ^ (diff & mask[i]);
    if (c.dots_per_char == 9) {
      // The ninth column is background, except that line-drawing characters C0h-DFh
      // repeat their eighth column so boxes join.
      bool repeat = c.line_graphics && character >= 0xC0 && character <= 0xDF;
      dot[8] = (repeat && (glyph & 1)) ? fg : bg;
    }
  }
}

}  // namespace

void Text(const VgaRegisters& regs, const VideoMemory& memory, const Dac& dac,
          const DisplayLatches& latches, BlinkPhase blink, Frame& frame) {
  const int width = frame.width;
  const int dots_per_char = regs.DotsPerChar();
  int pan = TextPanDots(latches.pel_panning, dots_per_char);
  TextLineContext context{&memory,
                          CrtcAddressing(regs),
                          AttributeColours(regs, dac),
                          FontMapBase(regs.FontMapA()),
                          FontMapBase(regs.FontMapB()),
                          dots_per_char,
                          regs.LineGraphics(),
                          regs.BlinkEnabled(),
                          blink,
                          false,
                          regs.CursorLocation()};
  const bool cursor_enabled = blink.cursor_visible && !regs.CursorDisabled();
  RowWalker walker(regs, latches.start_address + static_cast<std::uint32_t>(latches.byte_pan));
  std::array<std::uint32_t, kMaxDots + 2 * 9> shifted;

  for (int line = 0; line < frame.height; ++line) {
    if (walker.EnterLine(line) && regs.PanningResetAtSplit()) pan = 0;
    int row_scan = walker.row_scan();
    context.cursor_on_line =
        cursor_enabled && row_scan >= regs.CursorStart() && row_scan <= regs.CursorEnd();
    std::uint32_t* out =
        frame.pixels.data() + static_cast<std::size_t>(line) * static_cast<std::size_t>(width);
    if (pan == 0) {
      int cells = width / dots_per_char;
      DrawTextLine(context, walker.row_address(), row_scan, cells, out);
      // A width that is not whole cells (never in the BIOS modes) ends in background.
      std::fill(out + cells * dots_per_char, out + width, context.colours[0]);
    } else {
      int cells = (width + pan + dots_per_char - 1) / dots_per_char;
      DrawTextLine(context, walker.row_address(), row_scan, cells, shifted.data());
      std::memcpy(out, shifted.data() + pan,
                  static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    }
    walker.NextLine();
  }
}

}  // namespace machine::scan_out
