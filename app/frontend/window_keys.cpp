#include "app/frontend/window_keys.h"

#include <array>

#include <fmt/format.h>

#include "app/frontend/pc_scan_codes.h"

namespace app {
namespace {

// Which modifiers a window key needs; the others do not matter.
enum class Needs { kNothing, kShift, kNoShift, kAlt };

struct WindowKey {
  std::array<SDL_Keycode, 3> symbols;  // any of these (SDLK_UNKNOWN fills the row)
  Needs needs;
  WindowCommand command;
  bool repeats;       // a key held down repeats the command
  const char* label;  // for the help; nullptr: described with the row before
  const char* what;
};

// The window's keys. None of them is Escape: the credits read port 60h for it, so it belongs
// to the PC like every key not listed here.
constexpr WindowKey kWindowKeys[] = {
    {{SDLK_SPACE, SDLK_p},
     Needs::kNothing,
     WindowCommand::kPauseOrResume,
     false,
     "Space, P",
     "pause and resume: picture and sound hold"},
    {{SDLK_PERIOD},
     Needs::kNothing,
     WindowCommand::kStepFrame,
     true,
     ".",
     "one VGA frame forward (pauses first)"},
    {{SDLK_s},
     Needs::kNoShift,
     WindowCommand::kScreenshot,
     false,
     "S",
     "screenshot: the frame on screen as a 640x400 PNG (text mode too),\n"
     "                  the same bytes as --frames writes, in the current folder"},
    {{SDLK_s},
     Needs::kShift,
     WindowCommand::kWindowScreenshot,
     false,
     "Shift+S",
     "screenshot at the size the window shows it (4:3)"},
    {{SDLK_MINUS, SDLK_KP_MINUS},
     Needs::kNothing,
     WindowCommand::kVolumeDown,
     true,
     "-",
     "volume down (of the window's sound, in steps of 10%)"},
    {{SDLK_EQUALS, SDLK_PLUS, SDLK_KP_PLUS},
     Needs::kNothing,
     WindowCommand::kVolumeUp,
     true,
     "+",
     "volume up"},
    {{SDLK_q}, Needs::kNothing, WindowCommand::kQuit, false, "Q", "quit"},
    {{SDLK_F11},
     Needs::kNothing,
     WindowCommand::kToggleFullscreen,
     false,
     "F11, Alt+Enter",
     "fullscreen and back"},
    {{SDLK_RETURN}, Needs::kAlt, WindowCommand::kToggleFullscreen, false, nullptr, nullptr},
};

bool Matches(const WindowKey& row, const KeyEvent& event) {
  bool shift = (event.modifiers & KMOD_SHIFT) != 0;
  switch (row.needs) {
    case Needs::kShift:
      if (!shift) return false;
      break;
    case Needs::kNoShift:
      if (shift) return false;
      break;
    case Needs::kAlt:
      if ((event.modifiers & KMOD_ALT) == 0) return false;
      break;
    case Needs::kNothing:
      break;
  }
  for (SDL_Keycode symbol : row.symbols) {
    if (symbol != SDLK_UNKNOWN && symbol == event.symbol) return true;
  }
  return false;
}

const WindowKey* FindWindowKey(const KeyEvent& event) {
  for (const WindowKey& row : kWindowKeys) {
    if (Matches(row, event)) return &row;
  }
  return nullptr;
}

}  // namespace

std::optional<WindowCommand> WindowKeys::Route(const KeyEvent& event,
                                               std::vector<std::uint8_t>& to_pc) {
  if (event.position < 0 || event.position >= SDL_NUM_SCANCODES) return std::nullopt;
  const auto key = static_cast<std::size_t>(event.position);
  if (!event.pressed) {
    if (held_by_pc_[key]) AppendPcScanCodes(event.position, false, to_pc);
    held_by_pc_.reset(key);
    held_by_window_.reset(key);
    return std::nullopt;
  }
  if (event.repeat) {
    if (held_by_pc_[key]) AppendPcScanCodes(event.position, true, to_pc);
    const WindowKey* row = held_by_window_[key] ? FindWindowKey(event) : nullptr;
    if (row != nullptr && row->repeats) return row->command;
    return std::nullopt;
  }
  if (const WindowKey* row = FindWindowKey(event)) {
    held_by_window_.set(key);
    return row->command;
  }
  if (AppendPcScanCodes(event.position, true, to_pc)) held_by_pc_.set(key);
  return std::nullopt;
}

std::string WindowKeysHelp() {
  std::string help;
  for (const WindowKey& row : kWindowKeys) {
    if (row.label != nullptr) help += fmt::format("  {:<16}{}\n", row.label, row.what);
  }
  return help;
}

}  // namespace app
