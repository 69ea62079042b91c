#include "show/driver/show_sequence.h"

#include <array>

#include "machine/registers.h"
#include "show/display/vga_recipes.h"
#include "show/driver/show_parts.h"
#include "show/parts/credits/credits_part.h"
#include "show/parts/field/field_part.h"
#include "show/parts/fractal_zoom/fractal_part.h"
#include "show/parts/logo_scroller/logo_scroller.h"
#include "show/parts/opening_picture/opening_picture.h"
#include "show/parts/plasma/plasma_part.h"
#include "show/parts/texture_tunnel/texture_tunnel.h"
#include "show/parts/texture_warp/warp_part.h"
#include "show/parts/title_card/title_card.h"
#include "show/player/player.h"

namespace show {
namespace {

// BIOS int 10h function 00h: mode 03h, 80 × 25 text with the BIOS palette.
void SetTextMode(machine::Cpu& cpu) {
  machine::Registers regs;
  regs.ax = 0x0003;
  cpu.Int(0x10, regs);
}

// Step numbers follow the complete show; parts not built yet are not in the table.
constexpr std::array kSequence = {
    ShowStep{1, "logo intro", [](ShowParts& p) { p.logo.LogoIntro(); }, 2.8},
    // Starts the music.
    ShowStep{2, "opening picture", [](ShowParts& p) { p.opening.Run(); }, 31.2},
    ShowStep{3, "title card 0", [](ShowParts& p) { p.title_card.Run(0); }, 6.2},
    ShowStep{4, "texture tunnel", [](ShowParts& p) { p.tunnel.Run(); }, 12.3},
    ShowStep{5, "title card 1", [](ShowParts& p) { p.title_card.Run(1); }, 6.2},
    ShowStep{6, "plasma", [](ShowParts& p) { p.plasma.Run(); }, 24.6},
    ShowStep{7, "title card 2", [](ShowParts& p) { p.title_card.Run(2); }, 6.2},
    ShowStep{8, "field with logo", [](ShowParts& p) { p.field.Run(); }, 8.2},
    ShowStep{9, "title card 3", [](ShowParts& p) { p.title_card.Run(3); }, 6.2},
    ShowStep{10, "fractal zoom", [](ShowParts& p) { p.fractal.Run(); }, 11.2},
    // The title cards never set a video mode; the fractal part leaves linear mode 13h behind.
    ShowStep{11, "SetUnchainedMode", [](ShowParts& p) { SetUnchainedMode(p.cpu); }},
    ShowStep{12, "title card 4", [](ShowParts& p) { p.title_card.Run(4); }, 6.2},
    // Draws into the wide rows the fifth title card leaves.
    ShowStep{13, "texture warp", [](ShowParts& p) { p.warp.Run(); }, 16.2},
    ShowStep{14, "title card 5", [](ShowParts& p) { p.title_card.Run(5); }, 6.2},
    ShowStep{15, "credits and music fade-out", [](ShowParts& p) { p.credits.Run(); }, 50.2},
    ShowStep{16, "PlayerStopClock", [](ShowParts& p) { p.player.PlayerStopClock(); }},
    ShowStep{17, "PlayerFree", [](ShowParts& p) { p.player.PlayerFree(); }},
    // In silence: the clock has stopped.
    ShowStep{18, "logo outro", [](ShowParts& p) { p.logo.LogoOutro(); }, 4.9},
    ShowStep{19, "text mode", [](ShowParts& p) { SetTextMode(p.cpu); }},
};

}  // namespace

std::span<const ShowStep> ShowSequence() {
  return kSequence;
}

}  // namespace show
