#include "show/parts/logo_scroller/logo_scroller.h"

#include "logo_scroller/logo_sheet_data.h"
#include "machine/registers.h"
#include "show/display/palette.h"
#include "show/display/vga_recipes.h"

namespace show {

namespace {
constexpr std::uint32_t kScreen = std::uint32_t{kVideoSegment} << 4;
constexpr int kScreenWidth = 320;
}  // namespace

LogoScroller::LogoScroller(machine::Cpu& cpu)
    : cpu_(cpu), sheet_(data::kLogoSheetPixels), palette_(data::kLogoSheetPalette) {}

void LogoScroller::SetLinearMode() {
  machine::Registers regs;
  regs.ax = 0x0013;
  cpu_.Int(0x10, regs);
  UploadPalette(cpu_, 0, palette_);
}

void LogoScroller::DrawLogo(std::span<const std::uint8_t> sequence) {
  const std::uint8_t frame = sequence[frame_index_];
  const std::uint8_t* source = sheet_.data() + kLogoFrameOffsets[frame];
  // Column 319 is never drawn; the frame is clipped at either edge.
  int first_column = 0, screen_column = logo_x_, count = kFrameWidth;
  if (logo_x_ < 0) {
    first_column = -logo_x_;
    screen_column = 0;
    count = kFrameWidth + logo_x_;
  } else if (logo_x_ > 319 - kFrameWidth) {
    count = 319 - logo_x_;
  }
  machine::Memory& memory = cpu_.memory();
  for (int row = 0; row < kFrameHeight; ++row) {
    const std::uint32_t line = kScreen + static_cast<std::uint32_t>((kTopRow + row) * kScreenWidth);
    const std::uint8_t* from = source + row * kSheetWidth + first_column;
    for (int i = 0; i < count; ++i) memory.Write8(line + screen_column + i, from[i]);
  }
}

void LogoScroller::AdvanceLooping(std::span<const std::uint8_t> sequence) {
  ++frame_index_;
  if (sequence[frame_index_] == kEnd) frame_index_ = 0;
}

void LogoScroller::LogoIntro() {
  SetLinearMode();
  logo_x_ = -70;
  frame_index_ = 0;
  do {
    WaitRetrace(cpu_);
    DrawLogo(kLogoSequenceA);
    AdvanceLooping(kLogoSequenceA);
    logo_x_ = static_cast<std::int16_t>(logo_x_ + 2);
  } while (logo_x_ != 320);
}

void LogoScroller::LogoOutro() {
  SetLinearMode();
  frame_index_ = 0;
  for (int i = 0; i < 104; ++i) {
    WaitRetrace(cpu_);
    logo_x_ = kLogoGlideTable[i];
    DrawLogo(kLogoSequenceA);
    AdvanceLooping(kLogoSequenceA);
  }
  frame_index_ = 0;
  for (int i = 104; i < 160; ++i) {
    WaitRetrace(cpu_);
    logo_x_ = kLogoGlideTable[i];
    DrawLogo(kLogoSequenceB);
    ++frame_index_;  // played once through: sequence B has no terminator
  }
  frame_index_ = 0;
  for (int i = 0; i < 180; ++i) {
    WaitRetrace(cpu_);
    DrawLogo(kLogoSequenceC);
    AdvanceLooping(kLogoSequenceC);
  }
}

}  // namespace show
