#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "machine/cpu.h"
#include "show/display/picture_decoder.h"

namespace show {

class Player;

// The title picture on the unchained screen, the start of the music, flashes out of white at
// fixed moments of it, and a spiral wipe in sixteen blocks. Every moment is an absolute
// SyncTicks value counted from the clock start this part makes.
class OpeningPicture {
 public:
  static constexpr std::uint16_t kBlockParagraphs = 4001;
  static constexpr std::uint16_t kPictureBytes = 64000;
  static constexpr std::uint16_t kPlaneBytes = 16000;
  static constexpr std::uint16_t kClockFlags = 2;  // PC timer, chaining on
  static constexpr std::array<std::uint32_t, 5> kFlashThresholds = {3216, 4872, 6356, 9424, 11058};
  static constexpr std::uint32_t kFirstClear = 12544;
  static constexpr std::uint32_t kClearInterval = 192;
  static constexpr std::uint32_t kEnd = 15616;
  // Top-left byte of each 80 x 50 block in every plane, in wipe order: a clockwise spiral
  // from the top-left corner inwards.
  static constexpr std::array<std::uint16_t, 16> kBlockTable = {
      0, 20, 40, 60, 4060, 8060, 12060, 12040, 12020, 12000, 8000, 4000, 4020, 4040, 8040, 8020};

  OpeningPicture(machine::Cpu& cpu, Player& player);

  // The part's entry: returns at SyncTicks 15616 with the screen black and the clock running.
  void Run();

  std::span<const std::uint8_t> palette() const { return palette_; }

 private:
  // Allocates the block and decodes the picture into it, then puts it on the unchained
  // screen; without a block the screen stays black.
  void ShowPicture();
  void Flash();
  void FadeOut();
  // WaitRetrace, then a signed comparison of SyncTicks with the threshold, until it is reached.
  void WaitUntil(std::uint32_t threshold);
  void ClearBlock();

  machine::Cpu& cpu_;
  Player& player_;
  PictureDecoder decoder_;
  // The part's data: the packed picture and its palette (compiled in), the work copy of the
  // palette, and BlockCursor into the block table.
  std::span<const std::uint8_t> packed_picture_;
  std::span<const std::uint8_t> palette_;
  std::array<std::uint8_t, 48> work_palette_{};
  std::size_t block_cursor_ = 0;
};

}  // namespace show
