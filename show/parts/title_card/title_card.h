#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "machine/cpu.h"

namespace show {

class Player;

// The card between the effects: a white flash, a tall panel sliding in from the left while
// the colours fade in, then blocks of large words to its right, each timed in SyncTicks. It
// leaves the 160-byte rows the next effect draws into and the card palette in the DAC.
class TitleCard {
 public:
  static constexpr int kCardCount = 6;
  static constexpr std::uint32_t kFirstBlockTicks = 576;
  static constexpr int kPanelWidth = 84;
  static constexpr int kPanelHeight = 200;
  static constexpr int kPanelRowBytes = kPanelWidth / 4;
  static constexpr int kGlyphRows = 17;
  static constexpr std::uint16_t kFontRowBytes = 80;
  static constexpr std::uint16_t kScreenRowBytes = 160;
  // Text area: row 50, byte column 29 (pixel 116) of every plane; cells 3 bytes (12 pixels)
  // apart, lines 20 pixel rows apart.
  static constexpr std::uint16_t kTextStart = 50 * kScreenRowBytes + 29;
  static constexpr std::uint16_t kCellBytes = 3;
  static constexpr std::uint16_t kLineBytes = 20 * kScreenRowBytes;
  // Pixel column of the view for each step k of the slide, read from k = 31 down to 0.
  static constexpr std::array<std::uint8_t, 32> kSlideTable = {
      0,  0,  1,  2,  3,  4,  6,  7,  9,  11, 14, 16, 19, 22, 25, 28,
      32, 35, 39, 43, 47, 51, 55, 59, 64, 68, 73, 77, 82, 87, 91, 96};

  TitleCard(machine::Cpu& cpu, Player& player);

  // The part's entry with the card index 0..5; returns when the card's last wait is over.
  void Run(int card);

  std::span<const std::uint8_t> palette() const { return palette_; }
  std::uint32_t BlockDelay() const { return block_delay_; }

 private:
  // Flash to white, clear the planes, set the 160-byte rows and put the panel in place.
  void SetUpScreen();
  void SlideAndFade();
  // Draws the block at the script position: its 5 lines of 15 cells, then takes its delay.
  void DrawTextBlock();
  void DrawLetter(std::uint16_t cell, std::uint8_t letter);
  void ClearCell(std::uint16_t cell);
  std::uint32_t SyncTicks() const;

  machine::Cpu& cpu_;
  Player& player_;
  // The part's data: panel, palette, font and scripts (compiled in), the palette's work copy,
  // BlockDelay and the position in the script being read.
  std::span<const std::uint8_t> panel_;
  std::span<const std::uint8_t> palette_;
  std::array<std::uint8_t, 294> work_palette_{};
  std::span<const std::uint8_t> font_;
  std::span<const std::uint8_t> scripts_;
  std::span<const std::uint16_t> script_table_;
  std::uint32_t block_delay_ = 0;
  std::size_t script_position_ = 0;
};

}  // namespace show
