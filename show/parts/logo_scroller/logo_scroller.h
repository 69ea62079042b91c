#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "machine/cpu.h"
#include "show/parts/logo_scroller/logo_glide.h"

namespace show {

// The animated flag-bearer that crosses the middle of a linear 320 x 200 screen: LogoIntro
// sends it across from left to right; LogoOutro glides it in, stops it at column 130 and lets
// it wave. Paced by vertical retrace only, one step per frame.
class LogoScroller {
 public:
  static constexpr int kFrameWidth = 72;
  static constexpr int kFrameHeight = 33;
  static constexpr int kSheetWidth = 288;
  static constexpr int kTopRow = 120;
  static constexpr std::uint8_t kEnd = 0xFF;

  explicit LogoScroller(machine::Cpu& cpu);

  void LogoIntro();
  void LogoOutro();

  // The part's tables, as the code uses them.
  static constexpr std::array<std::uint8_t, 57> kLogoSequenceA = {
      0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 4, 4, 4, 4, 5, 5, 5, 5, 2, 2, 2, 2,   3,
      3, 3, 3, 6, 6, 6, 6, 7, 7, 7, 7, 6, 6, 6, 6, 7, 7, 7, 7, 4, 4, 4, 4, 5, 5, 5, 5, kEnd};
  static constexpr std::array<std::uint16_t, 12> kLogoFrameOffsets = {
      0, 72, 144, 216, 9504, 9576, 9648, 9720, 19008, 19080, 19152, 19224};
  static constexpr std::array<std::uint8_t, 56> kLogoSequenceB = {
      8,  8,  8,  8,  8,  8, 8,  8,  9,  9,  9,  9,  10, 10, 10, 10, 9,  9,  9,
      9,  10, 10, 10, 10, 9, 9,  9,  9,  10, 10, 10, 10, 9,  9,  9,  9,  10, 10,
      10, 10, 9,  9,  9,  9, 10, 10, 10, 10, 9,  9,  9,  9,  10, 10, 10, 10};
  static constexpr std::array<std::uint8_t, 17> kLogoSequenceC = {
      9, 9, 9, 9, 9, 9, 9, 9, 10, 10, 10, 10, 10, 10, 10, 10, kEnd};

  std::span<const std::uint8_t> sheet() const { return sheet_; }
  std::span<const std::uint8_t> palette() const { return palette_; }
  std::int16_t LogoX() const { return logo_x_; }

 private:
  void SetLinearMode();
  // Draws the frame at FrameIndex of `sequence` at LogoX, opaque, on rows 120..152.
  void DrawLogo(std::span<const std::uint8_t> sequence);
  // FrameIndex + 1, back to 0 on the terminator.
  void AdvanceLooping(std::span<const std::uint8_t> sequence);

  machine::Cpu& cpu_;
  // The part's data: the sheet and palette (compiled in), FrameIndex, LogoX.
  std::span<const std::uint8_t> sheet_;
  std::span<const std::uint8_t> palette_;
  std::uint16_t frame_index_ = 0;
  std::int16_t logo_x_ = 0;
};

}  // namespace show
