#include "show/parts/opening_picture/opening_picture.h"

#include "machine/far_pointer.h"
#include "opening_picture/title_picture_data.h"
#include "show/display/palette.h"
#include "show/display/vga_recipes.h"
#include "show/module/dos_memory.h"
#include "show/player/player.h"

namespace show {

OpeningPicture::OpeningPicture(machine::Cpu& cpu, Player& player)
    : cpu_(cpu),
      player_(player),
      decoder_(cpu),
      packed_picture_(data::kTitlePicturePacked),
      palette_(data::kTitlePicturePalette) {}

void OpeningPicture::ShowPicture() {
  const auto block = DosAllocate(cpu_, kBlockParagraphs);
  if (block) {
    decoder_.Decode(packed_picture_, {0, *block}, std::uint32_t{kBlockParagraphs} * 16);
  }

  SetUnchainedMode(cpu_);

  if (block) {
    machine::Memory& memory = cpu_.memory();
    std::uint32_t source = std::uint32_t{*block} << 4;
    const std::uint32_t screen = std::uint32_t{kVideoSegment} << 4;
    ForEachPlane(cpu_, [&](int) {
      for (std::uint32_t i = 0; i < kPlaneBytes; ++i)
        memory.Write8(screen + i, memory.Read8(source + i));
      source += kPlaneBytes;
    });
    (void)DosFree(cpu_, *block);
  }
}

void OpeningPicture::Flash() {
  // Entry 0 of the work copy is never uploaded: DAC entry 0 stays black.
  FadeRun(cpu_, FadeFromWhite, palette_.subspan(3), std::span(work_palette_).subspan(3), 1, 32, 0);
}

void OpeningPicture::FadeOut() {
  FadeRun(cpu_, FadeToBlack, palette_.subspan(3), std::span(work_palette_).subspan(3), 1, 32, 0);
}

void OpeningPicture::WaitUntil(std::uint32_t threshold) {
  do {
    WaitRetrace(cpu_);
  } while (static_cast<std::int32_t>(player_.data().SyncTicks) <
           static_cast<std::int32_t>(threshold));
}

void OpeningPicture::ClearBlock() {
  machine::Memory& memory = cpu_.memory();
  const std::uint32_t screen = std::uint32_t{kVideoSegment} << 4;
  std::uint32_t offset = kBlockTable[block_cursor_];
  for (int row = 0; row < 50; ++row, offset += 80) {
    for (std::uint32_t i = 0; i < 20; ++i) memory.Write8(screen + offset + i, 0);
  }
  ++block_cursor_;
}

void OpeningPicture::Run() {
  ShowPicture();
  player_.PlayerStartClock(kClockFlags);

  WaitRetrace(cpu_);
  Flash();
  FadeOut();
  for (std::size_t i = 0; i < kFlashThresholds.size(); ++i) {
    WaitUntil(kFlashThresholds[i]);
    Flash();
    if (i < 2) FadeOut();  // the fourth flash on leaves the picture on the screen
  }

  WaitUntil(kFirstClear);
  SetMapMask(cpu_, 0x0F);
  ClearBlock();
  for (std::uint32_t j = 2; j <= kBlockTable.size(); ++j) {
    WaitUntil(kFirstClear + kClearInterval * (j - 1));
    ClearBlock();
  }
  WaitUntil(kEnd);
}

}  // namespace show
