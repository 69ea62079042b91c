#include "show/parts/texture_tunnel/texture_tunnel.h"

#include "show/display/palette.h"
#include "show/display/vga_recipes.h"
#include "show/module/dos_memory.h"
#include "show/parts/texture_tunnel/tunnel_drawing.h"
#include "show/player/player.h"
#include "texture_tunnel/tunnel_table_data.h"
#include "texture_tunnel/tunnel_texture_data.h"

namespace show {

TextureTunnel::TextureTunnel(machine::Cpu& cpu, Player& player) : cpu_(cpu), player_(player) {
  data_.TunnelTable = data::kTunnelTable;
  data_.TunnelTexture = data::kTunnelTexturePixels;
  data_.TunnelPalette = data::kTunnelTexturePalette;
}

std::uint32_t TextureTunnel::SyncTicks() const {
  return player_.data().SyncTicks;
}

void TextureTunnel::Run() {
  // Phase 1 counts from here: the set-up and the fade-in are part of it.
  const std::uint32_t entry = SyncTicks();
  FillDac(cpu_, 0, 256);
  SetRowRepeat(cpu_, 3);    // 100 rows of 4 scan lines
  SetRowPitch(cpu_, 0x28);  // 80-byte rows
  const auto block = DosAllocate(cpu_, kMapParagraphs);
  if (!block) {
    LeaveWithoutTunnel();
    return;
  }
  BuildTunnelMap(cpu_.memory(), *block, data_.TunnelTexture);

  // The first frame goes into the page on screen while every colour is black, and emerges
  // from the white of the fade.
  DrawTunnelFrame(cpu_, data_.TunnelTable, *block, data_.TunnelPage, data_.TunnelOffset);
  FadeRun(cpu_, FadeFromWhite, data_.TunnelPalette, data_.WorkPalette, 0, 32, 0);

  std::uint32_t start = entry;
  for (std::uint16_t increment : kPhaseIncrements) {
    RunPhase(*block, increment, start);
    start = SyncTicks();  // a phase that overran does not shorten the next
  }

  (void)DosFree(cpu_, *block);
  SetRowRepeat(cpu_, 1);
}

void TextureTunnel::RunPhase(std::uint16_t map_segment, std::uint16_t increment,
                             std::uint32_t start) {
  do {
    ShowPage(cpu_, data_.TunnelPage);  // the page drawn last
    WaitRetrace(cpu_);
    data_.TunnelPage ^= kFlip8000;
    DrawTunnelFrame(cpu_, data_.TunnelTable, map_segment, data_.TunnelPage, data_.TunnelOffset);
    data_.TunnelOffset = static_cast<std::uint16_t>(data_.TunnelOffset + increment);
  } while (static_cast<std::int32_t>(SyncTicks() - start) < static_cast<std::int32_t>(kPhaseTicks));
}

void TextureTunnel::LeaveWithoutTunnel() {
  ShowPage(cpu_, data_.TunnelPage);
  WaitRetrace(cpu_);
  UploadPalette(cpu_, 0, data_.TunnelPalette);
  SetMapMask(cpu_, 0x0C);
  SetRowRepeat(cpu_, 1);
}

}  // namespace show
