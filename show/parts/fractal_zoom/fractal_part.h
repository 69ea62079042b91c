#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "machine/cpu.h"

namespace show {

class LogoScroller;

// A Julia set whose parameter c travels a fixed path: after the card's colours fade out and
// the logo crosses the screen once more, a staggered curtain fills the chained 320 x 200
// screen, and 500 frames of 160 x 80 double-width cells follow, computed for the upper half
// and point-reflected into the lower. Counted in frames, not SyncTicks.
class FractalPart {
 public:
  static constexpr std::uint16_t kFrames = 500;
  static constexpr std::size_t kCardPaletteBytes = 294;

  // The grid in 4.12 fixed point: 40 computed rows of 160 columns.
  static constexpr int kComputedRows = 40;
  static constexpr int kColumns = 160;
  static constexpr std::int32_t kFirstY = -5265;  // one step above row 0
  static constexpr std::int32_t kStepY = 130;
  static constexpr std::int32_t kFirstX = -8109;
  static constexpr std::int32_t kStepX = 102;
  // Row i, column j and its point reflection through the centre of the 80-row picture.
  static constexpr std::uint16_t kReflection = 25598;

  // The curtain: ten bands of 20 rows, each 320-byte row filled with colour 15 while the
  // band's offset lies in 0..6080; band i starts 4 steps after band i - 1.
  static constexpr int kCurtainSteps = 56;
  static constexpr int kBands = 10;
  static constexpr std::int16_t kBandStart = -1280;
  static constexpr std::int16_t kLastBandRow = 6080;
  static constexpr std::uint16_t kBandBytes = 6400;
  static constexpr std::uint16_t kScreenRowBytes = 320;
  static constexpr std::uint8_t kCurtainColour = 15;

  struct Point {
    std::int32_t cr;
    std::int32_t ci;
  };
  static constexpr Point kStartC = {-17046, -12596};

  // FractalPalette: entry i = (4i, 2i, 2i) for i = 0..14, entry 15 = (63, 31, 31).
  static constexpr std::array<std::uint8_t, 48> kFractalPalette = [] {
    std::array<std::uint8_t, 48> palette{};
    for (std::uint8_t i = 0; i < 15; ++i) {
      palette[3 * i] = static_cast<std::uint8_t>(4 * i);
      palette[3 * i + 1] = static_cast<std::uint8_t>(2 * i);
      palette[3 * i + 2] = static_cast<std::uint8_t>(2 * i);
    }
    palette[45] = 63, palette[46] = 31, palette[47] = 31;
    return palette;
  }();

  FractalPart(machine::Cpu& cpu, LogoScroller& logo,
              std::span<const std::uint8_t, kCardPaletteBytes> card_palette);

  // The part's entry: returns after the 500th frame, leaving mode 13h with 5 scan lines a row.
  void Run();

  // One frame after its retrace: computes the set for FractalC straight into the visible
  // screen, then moves FractalC along its path and counts the frame.
  void DrawFrame();

  Point FractalC() const { return fractal_c_; }
  std::uint16_t FractalFrame() const { return fractal_frame_; }

 private:
  void WipeCurtain();
  void MoveC();

  machine::Cpu& cpu_;
  LogoScroller& logo_;
  // The part's data segment: FractalC, FractalFrame, the card palette's copy and its work
  // copy, CurtainBands (FractalPalette is above).
  Point fractal_c_ = kStartC;
  std::uint16_t fractal_frame_ = 0;
  std::array<std::uint8_t, kCardPaletteBytes> card_palette_{};
  std::array<std::uint8_t, kCardPaletteBytes> work_palette_{};
  std::array<std::int16_t, kBands> curtain_bands_ = [] {
    std::array<std::int16_t, kBands> bands{};
    for (int i = 0; i < kBands; ++i) bands[i] = static_cast<std::int16_t>(kBandStart * i);
    return bands;
  }();
};

}  // namespace show
