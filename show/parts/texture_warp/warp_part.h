#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "machine/cpu.h"
#include "show/display/picture_decoder.h"
#include "show/parts/texture_warp/warp_layout.h"

namespace show {

class Player;

// The framed texture warp: a ball in an ornate frame beside the show's logo, slid into view
// out of white; then, until 8092 SyncTicks from entry, a light pattern streams over the ball:
// every pixel inside its disc is the ball's own colour, or that colour in the lighter copy of
// the palette (DAC 128-255), as a sphere lens looks it up in a moving two-level texture.
class WarpPart {
 public:
  static constexpr std::int32_t kLengthTicks = 8092;
  static constexpr std::uint16_t kFirstPage = 0xA7D5;   // display start 32080; A005h: 80
  static constexpr std::uint16_t kOffsetStep = 0x0101;  // one texture row and column a frame
  // The view's pixel column at each slide step, used from the last entry to the first.
  static constexpr std::array<std::uint16_t, 32> kWarpSlide = {
      320, 304, 289, 273, 258, 242, 227, 212, 198, 183, 169, 155, 142, 129, 117, 105,
      94,  83,  73,  63,  54,  46,  38,  31,  24,  19,  14,  10,  6,   3,   2,   0};

  WarpPart(machine::Cpu& cpu, Player& player);

  // The part's entry: returns at the first frame that ends 8092 ticks or more after entry.
  // Without its 64 KB block it shows the framed ball without the light and keeps its time.
  void Run();

  std::span<const std::uint8_t> palette() const { return palette_; }
  std::uint16_t page() const { return warp_page_; }
  std::uint16_t offset() const { return warp_offset_; }

 private:
  // Background colour 83 over both pages, the colour-84 block into each.
  void DrawBackground();
  // BallPicture into page 0 then page 1, WarpLogo likewise.
  void DrawPictures();
  // Allocates the map block, decodes the texture into its first half and copies that to its
  // second half; nothing when DOS refuses the block.
  std::optional<std::uint16_t> BuildMap();
  // The view slides from pixel 0 to 320 of the wide rows while the colours come out of white.
  void SlideIn();
  // DAC 128-255: the palette half way to white, uploaded at once.
  void UploadLighterCopy();
  bool TimeIsUp() const;

  machine::Cpu& cpu_;
  Player& player_;
  PictureDecoder decoder_;
  // The part's data: the start time, WarpOffset, WarpPage, WarpTable, WarpPalette, the work
  // copy, the packed WarpTexture, and BallPicture and WarpLogo (compiled in).
  std::uint32_t start_time_ = 0;
  std::uint16_t warp_offset_ = 0;
  std::uint16_t warp_page_ = kFirstPage;
  std::span<const std::uint16_t, warp_layout::kTableEntries> table_;
  std::span<const std::uint8_t> palette_;
  std::array<std::uint8_t, 384> work_palette_{};
  std::span<const std::uint8_t> packed_texture_;
  std::span<const std::uint8_t> ball_picture_;
  std::span<const std::uint8_t> logo_;
};

}  // namespace show
