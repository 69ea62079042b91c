#pragma once

#include <cstdint>
#include <vector>

#include <SDL2/SDL_scancode.h>

namespace app {

// Appends the bytes a PC/AT keyboard sends for a key going down (`pressed`) or up, in scan code
// set 1 as the keyboard controller hands them to port 60h: the make code, or the make code
// with bit 7 set for the release; E0h before the keys the 101-key keyboard added. The key is
// the physical position, whatever the host's layout. Returns false for a key the PC keyboard
// does not have (nothing is appended).
bool AppendPcScanCodes(SDL_Scancode key, bool pressed, std::vector<std::uint8_t>& out);

}  // namespace app
