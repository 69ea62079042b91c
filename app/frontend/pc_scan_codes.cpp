#include "app/frontend/pc_scan_codes.h"

#include <array>

namespace app {
namespace {

constexpr std::uint8_t kExtended = 0xE0;
constexpr std::uint8_t kReleased = 0x80;

struct PcKey {
  std::uint8_t code = 0;  // set 1 make code; 0: no such key
  bool extended = false;  // sent after E0h
};

// Set 1 make codes by USB HID usage (the SDL scancode), from the PC/AT keyboard's layout.
constexpr std::array<PcKey, SDL_NUM_SCANCODES> MakeTable() {
  std::array<PcKey, SDL_NUM_SCANCODES> table{};
  auto set = [&table](SDL_Scancode key, std::uint8_t code, bool extended = false) {
    table[key] = PcKey{code, extended};
  };
  // Letters, in the order of the alphabet.
  constexpr std::uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                         0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                         0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (int i = 0; i < 26; ++i) set(static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), kLetters[i]);
  // 1 to 9, then 0: the top row from 02h.
  for (int i = 0; i < 10; ++i) {
    set(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i), static_cast<std::uint8_t>(0x02 + i));
  }
  set(SDL_SCANCODE_ESCAPE, 0x01);
  set(SDL_SCANCODE_MINUS, 0x0C);
  set(SDL_SCANCODE_EQUALS, 0x0D);
  set(SDL_SCANCODE_BACKSPACE, 0x0E);
  set(SDL_SCANCODE_TAB, 0x0F);
  set(SDL_SCANCODE_LEFTBRACKET, 0x1A);
  set(SDL_SCANCODE_RIGHTBRACKET, 0x1B);
  set(SDL_SCANCODE_RETURN, 0x1C);
  set(SDL_SCANCODE_LCTRL, 0x1D);
  set(SDL_SCANCODE_SEMICOLON, 0x27);
  set(SDL_SCANCODE_APOSTROPHE, 0x28);
  set(SDL_SCANCODE_GRAVE, 0x29);
  set(SDL_SCANCODE_LSHIFT, 0x2A);
  set(SDL_SCANCODE_BACKSLASH, 0x2B);
  set(SDL_SCANCODE_NONUSHASH, 0x2B);  // the ISO key left of Enter sits where \ does
  set(SDL_SCANCODE_COMMA, 0x33);
  set(SDL_SCANCODE_PERIOD, 0x34);
  set(SDL_SCANCODE_SLASH, 0x35);
  set(SDL_SCANCODE_RSHIFT, 0x36);
  set(SDL_SCANCODE_KP_MULTIPLY, 0x37);
  set(SDL_SCANCODE_LALT, 0x38);
  set(SDL_SCANCODE_SPACE, 0x39);
  set(SDL_SCANCODE_CAPSLOCK, 0x3A);
  for (int i = 0; i < 10; ++i) {
    set(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i), static_cast<std::uint8_t>(0x3B + i));
  }
  set(SDL_SCANCODE_NUMLOCKCLEAR, 0x45);
  set(SDL_SCANCODE_SCROLLLOCK, 0x46);
  set(SDL_SCANCODE_KP_7, 0x47);
  set(SDL_SCANCODE_KP_8, 0x48);
  set(SDL_SCANCODE_KP_9, 0x49);
  set(SDL_SCANCODE_KP_MINUS, 0x4A);
  set(SDL_SCANCODE_KP_4, 0x4B);
  set(SDL_SCANCODE_KP_5, 0x4C);
  set(SDL_SCANCODE_KP_6, 0x4D);
  set(SDL_SCANCODE_KP_PLUS, 0x4E);
  set(SDL_SCANCODE_KP_1, 0x4F);
  set(SDL_SCANCODE_KP_2, 0x50);
  set(SDL_SCANCODE_KP_3, 0x51);
  set(SDL_SCANCODE_KP_0, 0x52);
  set(SDL_SCANCODE_KP_PERIOD, 0x53);
  set(SDL_SCANCODE_NONUSBACKSLASH, 0x56);  // the 102nd key, left of Z
  set(SDL_SCANCODE_F11, 0x57);
  set(SDL_SCANCODE_F12, 0x58);
  // The 101-key keyboard's additions: the second Ctrl and Alt, the keypad's Enter and /, the
  // arrows and the block above them, and the Windows keys.
  set(SDL_SCANCODE_KP_ENTER, 0x1C, true);
  set(SDL_SCANCODE_RCTRL, 0x1D, true);
  set(SDL_SCANCODE_KP_DIVIDE, 0x35, true);
  set(SDL_SCANCODE_RALT, 0x38, true);
  set(SDL_SCANCODE_HOME, 0x47, true);
  set(SDL_SCANCODE_UP, 0x48, true);
  set(SDL_SCANCODE_PAGEUP, 0x49, true);
  set(SDL_SCANCODE_LEFT, 0x4B, true);
  set(SDL_SCANCODE_RIGHT, 0x4D, true);
  set(SDL_SCANCODE_END, 0x4F, true);
  set(SDL_SCANCODE_DOWN, 0x50, true);
  set(SDL_SCANCODE_PAGEDOWN, 0x51, true);
  set(SDL_SCANCODE_INSERT, 0x52, true);
  set(SDL_SCANCODE_DELETE, 0x53, true);
  set(SDL_SCANCODE_LGUI, 0x5B, true);
  set(SDL_SCANCODE_RGUI, 0x5C, true);
  set(SDL_SCANCODE_APPLICATION, 0x5D, true);
  return table;
}

constexpr std::array<PcKey, SDL_NUM_SCANCODES> kTable = MakeTable();

}  // namespace

bool AppendPcScanCodes(SDL_Scancode key, bool pressed, std::vector<std::uint8_t>& out) {
  // Print Screen sends a fake left Shift around its own code; Pause sends Ctrl+NumLock behind
  // E1h on the press and nothing on the release.
  if (key == SDL_SCANCODE_PRINTSCREEN) {
    if (pressed) {
      out.insert(out.end(), {kExtended, 0x2A, kExtended, 0x37});
    } else {
      out.insert(out.end(), {kExtended, 0xB7, kExtended, 0xAA});
    }
    return true;
  }
  if (key == SDL_SCANCODE_PAUSE) {
    if (pressed) out.insert(out.end(), {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5});
    return true;
  }
  if (key < 0 || key >= SDL_NUM_SCANCODES || kTable[key].code == 0) return false;
  if (kTable[key].extended) out.push_back(kExtended);
  out.push_back(static_cast<std::uint8_t>(kTable[key].code | (pressed ? 0 : kReleased)));
  return true;
}

}  // namespace app
