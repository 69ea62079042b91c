#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "machine/cpu.h"

namespace show {

class Player;

// The sum of two copies of a 256 x 256 height field drifting over each other on sine paths,
// drawn in double-width cells on 100 rows of the title card's 160-byte rows, growing down
// from the top one row a frame, with a small logo in the top-left corner. Runs 4096 SyncTicks
// from its entry, the fade of the card's colours included, and returns without a fade.
class FieldPart {
 public:
  static constexpr std::uint32_t kLengthTicks = 4096;
  static constexpr std::uint16_t kRows = 100;
  static constexpr std::uint16_t kRowBytes = 160;  // WidePage, as the title card leaves it
  static constexpr std::uint16_t kRunSteps = 80;   // table bytes per plane pair of a row
  static constexpr std::uint16_t kTableWidth = 256;
  static constexpr std::uint8_t kLastTableByte = 173;
  static constexpr std::array<std::uint16_t, 4> kPhaseSteps = {8, 14, 10, 7};
  // FieldLogo: 144 x 10 pixels in colours 0 and 168, planes of 10 rows of 36 bytes, drawn
  // from row 2, byte column 1 (pixels 4..147).
  static constexpr int kLogoRowBytes = 36;
  static constexpr int kLogoRows = 10;
  static constexpr int kLogoTopRow = 2;
  static constexpr int kLogoByteColumn = 1;
  static constexpr std::uint8_t kLogoColour = 168;
  static constexpr std::size_t kCardPaletteBytes = 294;

  FieldPart(machine::Cpu& cpu, const Player& player,
            std::span<const std::uint8_t, kCardPaletteBytes> card_palette);

  // The part's entry: returns once 4096 SyncTicks have passed since it was entered.
  void Run();

  // One frame after its retrace: flips FieldPage, draws the effect and the logo into that
  // page, grows FieldRows and moves FieldPhases.
  void DrawFrame();

  std::uint16_t FieldRows() const { return field_rows_; }
  std::uint16_t FieldPage() const { return field_page_; }
  const std::array<std::uint16_t, 4>& FieldPhases() const { return field_phases_; }
  std::span<const std::int8_t, 1024> sine() const { return sine_; }
  std::span<const std::uint8_t, 768> palette() const { return palette_; }
  std::span<const std::uint8_t> logo() const { return logo_; }
  std::span<const std::uint8_t> table() const { return table_; }

 private:
  void DrawEffect();
  void DrawLogo();

  machine::Cpu& cpu_;
  const Player& player_;
  // The first data segment: FieldRows, FieldPage, FieldPhases, FieldSine, FieldPalette, the
  // card palette's copy and its work copy, FieldLogo.
  std::uint16_t field_rows_ = 1;
  std::uint16_t field_page_ = 0xA000;
  std::array<std::uint16_t, 4> field_phases_ = {768, 768, 768, 768};
  std::span<const std::int8_t, 1024> sine_;
  std::span<const std::uint8_t, 768> palette_;
  std::array<std::uint8_t, kCardPaletteBytes> card_palette_{};
  std::array<std::uint8_t, kCardPaletteBytes> work_palette_{};
  std::span<const std::uint8_t, 1440> logo_;
  // The second data segment: FieldTable, y * 256 + x (the part writes its last byte).
  std::vector<std::uint8_t> table_;
};

}  // namespace show
