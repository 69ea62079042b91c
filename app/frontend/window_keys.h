#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <SDL2/SDL_keycode.h>

namespace app {

// What the window itself does on a key, instead of passing it to the PC.
enum class WindowCommand {
  kPauseOrResume,
  kStepFrame,         // one VGA frame forward (pausing first when playing)
  kScreenshot,        // the frame on screen as a PNG, as --frames writes it
  kWindowScreenshot,  // the same at the size the window shows it
  kVolumeUp,
  kVolumeDown,
  kQuit,
  kToggleFullscreen,
};

// One key event as the window receives it.
struct KeyEvent {
  SDL_Scancode position;    // the physical key: what the PC's keyboard would send
  SDL_Keycode symbol;       // what the host's layout prints on it: chooses the window's keys
  std::uint16_t modifiers;  // SDL_Keymod bits held
  bool pressed;             // down, or up
  bool repeat;              // the host's auto-repeat of a key held down
};

// Splits the keys between the window and the PC. The window takes the few keys of its table
// (none of them Escape, the one key the show listens for); every other key reaches the PC as
// its scan codes, auto-repeat included as a held PC key repeats. A key keeps its owner until it
// is released, so the PC never sees the release of a key whose press it did not see.
class WindowKeys {
 public:
  // Appends the scan codes for the PC to `to_pc`; returns the window's command, if any.
  std::optional<WindowCommand> Route(const KeyEvent& event, std::vector<std::uint8_t>& to_pc);

 private:
  std::bitset<SDL_NUM_SCANCODES> held_by_pc_;
  std::bitset<SDL_NUM_SCANCODES> held_by_window_;
};

// The window's keys, one line each ("  Space, P      pause and resume"), for --help.
std::string WindowKeysHelp();

}  // namespace app
