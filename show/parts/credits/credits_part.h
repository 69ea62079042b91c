#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "machine/cpu.h"

namespace show {

class Player;

// The last part: the card slides out to the left, then 90 lines of credits scroll up one scan
// line per frame through a ring of 210 pixel rows held twice in video memory, until the text
// ends or Escape is down; then music and picture fade out together in 64 frames.
class CreditsPart {
 public:
  static constexpr std::size_t kPaletteBytes = 294;
  static constexpr int kTextColumns = 20;
  static constexpr int kGlyphRows = 19;
  static constexpr std::uint16_t kRowBytes = 80;
  static constexpr std::uint16_t kFontRowBytes = 80;
  // The ring: 210 rows of 80 bytes, and the same rows again right after it.
  static constexpr std::uint16_t kRingBytes = 16800;
  static constexpr std::uint16_t kFirstScrollStart = 80;
  static constexpr std::uint16_t kTextColumn = 10;  // byte column of the text: pixel 40
  static constexpr std::uint8_t kEscapeMakeCode = 0x01;
  static constexpr std::uint16_t kKeyboardDataPort = 0x60;
  static constexpr std::uint16_t kPresetRowScanWord = 0x0008;  // CRTC index 08h, value 0
  // Pixel columns of the slide-out, in order.
  static constexpr std::array<std::uint8_t, 32> kCreditsPan = {
      0,  0,  1,  2,  3,  4,  6,  7,  9,  11, 14, 16, 19, 22, 25, 28,
      32, 35, 39, 43, 47, 51, 55, 59, 64, 68, 73, 77, 82, 87, 91, 96};

  // `card_palette`: the title cards' 98 entries, still in the DAC when the part begins.
  CreditsPart(machine::Cpu& cpu, Player& player,
              std::span<const std::uint8_t, kPaletteBytes> card_palette);

  // The part's entry: returns with the palette and the music faded out.
  void Run();

  // The part's variables, as the scroll leaves them.
  bool CreditsEnded() const { return credits_ended_ != 0; }
  std::uint16_t ScrollStart() const { return scroll_start_; }
  std::uint16_t TextLine() const { return text_line_; }
  std::uint16_t GlyphRow() const { return glyph_row_; }
  std::uint16_t DrawRow() const { return draw_row_; }
  std::uint16_t PresetWord() const { return preset_word_; }

 private:
  void SlideOutAndClear();
  // One pixel row per pass, two frames a pass, until the text's end or Escape.
  void Scroll();
  void FadeOut();
  // ScrollStart on by one pixel row, back to 0 at the end of the ring.
  void AdvanceScrollStart();
  // Glyph row GlyphRow of text line TextLine at DrawRow, each byte in both copies of the ring;
  // then the next glyph row, line and ring row.
  void DrawGlyphRow();

  machine::Cpu& cpu_;
  Player& player_;
  // The part's data: CreditsEnded, ScrollStart, TextLine, GlyphRow, DrawRow, CreditsText and
  // CreditsFont (compiled in), the copy of the card palette and its work copy, PresetWord.
  std::uint16_t credits_ended_ = 0;
  std::uint16_t scroll_start_ = kFirstScrollStart;
  std::uint16_t text_line_ = 0;
  std::uint16_t glyph_row_ = 0;
  std::uint16_t draw_row_ = kTextColumn;
  std::span<const std::uint8_t> text_;
  std::span<const std::uint8_t> font_;
  std::array<std::uint8_t, kPaletteBytes> palette_{};
  std::array<std::uint8_t, kPaletteBytes> work_palette_{};
  std::uint16_t preset_word_ = kPresetRowScanWord;
};

}  // namespace show
