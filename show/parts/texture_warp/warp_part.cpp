/*
 * Runs the framed texture warp. It whitens the DAC, draws the background, pictures and logo into
 * both pages, builds the doubled texture map, slides the view in from white and loads a lighter
 * palette copy into DAC 128-255. It then loops until the part's time is up, showing the last drawn
 * page, flipping and drawing the warp into the hidden page while the offset advances. If the map
 * block cannot be allocated, the loop still flips pages and keeps time but draws nothing.
 */
#include "show/parts/texture_warp/warp_part.h"

#include "show/display/palette.h"
#include "show/display/vga_recipes.h"
#include "show/module/dos_memory.h"
#include "show/parts/texture_warp/warp_draw.h"
#include "show/player/player.h"
#include "texture_warp/ball_picture_data.h"
#include "texture_warp/warp_logo_data.h"
#include "texture_warp/warp_table_data.h"
#include "texture_warp/warp_texture_data.h"

namespace show {
namespace {

using namespace warp_layout;

constexpr std::uint32_t kScreen = std::uint32_t{kVideoSegment} << 4;
constexpr std::uint8_t kHalfWayToWhite = 16;  // FadeFromWhite with k = 16: p + (63 - p) div 2

// A plane-ordered picture of `row_bytes` x `rows` per plane to page row `top`, byte `left`.
void CopyPicture(machine::Cpu& cpu, std::span<const std::uint8_t> picture, int row_bytes, int rows,
                 std::uint32_t page, int top, int left) {
  machine::Memory& memory = cpu.memory();
  const std::uint8_t* source = picture.data();
  ForEachPlane(cpu, [&](int) {
    for (int row = 0; row < rows; ++row) {
      // Rows are kRowBytes apart, and the page argument selects the first or second page within
      // the video segment.
      const std::uint32_t screen = kScreen + page + (top + row) * kRowBytes + left;
      for (int i = 0; i < row_bytes; ++i) memory.Write8(screen + i, *source++);
    }
  });
}

}  // namespace

WarpPart::WarpPart(machine::Cpu& cpu, Player& player)
    : cpu_(cpu),
      player_(player),
      decoder_(cpu),
      table_(data::kWarpTable),
      palette_(data::kBallPicturePalette),
      packed_texture_(data::kWarpTexturePacked),
      ball_picture_(data::kBallPicturePixels),
      logo_(data::kWarpLogoPixels) {}

void WarpPart::DrawBackground() {
  machine::Memory& memory = cpu_.memory();
  SetMapMask(cpu_, 0x0F);
  // kScreenFillBytes spans both pages, and map mask 0Fh writes all four planes at once.
  memory.Fill(kScreen, kScreenFillBytes, kBackgroundColour);
  for (std::uint32_t page : {0u, std::uint32_t{kPageBytes}}) {
    for (int row = kBlockTop; row <= kBlockBottom; ++row) {
      memory.Fill(kScreen + page + row * kRowBytes + kBlockLeft, kBlockRight - kBlockLeft + 1,
                  kBlockColour);
    }
  }
}

void WarpPart::DrawPictures() {
  for (std::uint32_t page : {0u, std::uint32_t{kPageBytes}})
    CopyPicture(cpu_, ball_picture_, kBallRowBytes, kBallRows, page, kBallTop, kBallLeft);
  for (std::uint32_t page : {0u, std::uint32_t{kPageBytes}})
    CopyPicture(cpu_, logo_, kLogoRowBytes, kLogoRows, page, kLogoTop, kLogoLeft);
}

std::optional<std::uint16_t> WarpPart::BuildMap() {
  const auto block = DosAllocate(cpu_, kMapParagraphs);
  if (!block) return std::nullopt;
  decoder_.Decode(packed_texture_, {0, *block});
  machine::Memory& memory = cpu_.memory();
  const std::uint32_t map = std::uint32_t{*block} << 4;
  // The copy of the first half into the second means any 16-bit sum of entry and offset reads
  // texture.
  for (std::uint32_t i = 0; i < kTextureBytes; ++i)
    memory.Write8(map + kTextureBytes + i, memory.Read8(map + i));
  return *block;
}

void WarpPart::SlideIn() {
  // j runs from 31 down to 0, so the view starts at kWarpSlide[31] = 0 and ends at kWarpSlide[0] =
  // 320, while the fade step falls with it.
  for (std::size_t j = kWarpSlide.size(); j-- > 0;) {
    ComputeFadeStep(FadeFromWhite, palette_, work_palette_, static_cast<unsigned>(j));
    PanToPixel(cpu_, kWarpSlide[j]);
    UploadPalette(cpu_, 0, work_palette_);
  }
}

void WarpPart::UploadLighterCopy() {
  ComputeFadeStep(FadeFromWhite, palette_, work_palette_, kHalfWayToWhite);
  UploadPalette(cpu_, 128, work_palette_);
}

bool WarpPart::TimeIsUp() const {
  return static_cast<std::int32_t>(player_.data().SyncTicks - start_time_) >= kLengthTicks;
}

void WarpPart::Run() {
  // Taken before the set-up, so drawing, decoding and the slide all count toward kLengthTicks.
  start_time_ = player_.data().SyncTicks;
  WaitRetrace(cpu_);
  FillDac(cpu_, 63);
  DrawBackground();
  DrawPictures();
  const std::optional<std::uint16_t> map = BuildMap();
  SlideIn();
  UploadLighterCopy();

  // The 0 from value_or is never used, because DrawWarp only runs when map holds a block.
  const WarpSources sources{table_, ball_picture_, map.value_or(0)};
  do {
    ShowPage(cpu_, warp_page_);
    WaitRetrace(cpu_);
    warp_page_ ^= kFlip32000;
    if (map) DrawWarp(cpu_, sources, warp_page_, warp_offset_);
    // The offset advances even without a map, so frame timing is the same either way.
    warp_offset_ = static_cast<std::uint16_t>(warp_offset_ + kOffsetStep);
  } while (!TimeIsUp());

  if (map) (void)DosFree(cpu_, *map);
}

}  // namespace show
