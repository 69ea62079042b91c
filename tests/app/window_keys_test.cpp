// The window's keys without a display: which keys the window takes, and the scan codes every
// other key sends to the PC.
#include "app/frontend/window_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <SDL2/SDL_keyboard.h>

#include "app/frontend/pc_scan_codes.h"

namespace app {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Outcome {
  std::optional<WindowCommand> command;
  Bytes to_pc;
};

KeyEvent Down(SDL_Scancode position, SDL_Keycode symbol, std::uint16_t modifiers = KMOD_NONE) {
  return KeyEvent{position, symbol, modifiers, true, false};
}
KeyEvent Repeat(SDL_Scancode position, SDL_Keycode symbol, std::uint16_t modifiers = KMOD_NONE) {
  return KeyEvent{position, symbol, modifiers, true, true};
}
KeyEvent Up(SDL_Scancode position, SDL_Keycode symbol, std::uint16_t modifiers = KMOD_NONE) {
  return KeyEvent{position, symbol, modifiers, false, false};
}

Outcome Route(WindowKeys& keys, const KeyEvent& event) {
  Outcome outcome;
  outcome.command = keys.Route(event, outcome.to_pc);
  return outcome;
}

struct PressCase {
  const char* name;
  KeyEvent press;
  std::optional<WindowCommand> command;
  Bytes press_to_pc;
  Bytes release_to_pc;
};

// A press and its release, key by key: what the window does and what the PC receives.
TEST(WindowKeys, EachKeyGoesToTheWindowOrToThePc) {
  const PressCase cases[] = {
      {"Escape is the PC's", Down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), std::nullopt, {0x01}, {0x81}},
      {"Space pauses", Down(SDL_SCANCODE_SPACE, SDLK_SPACE), WindowCommand::kPauseOrResume, {}, {}},
      {"P pauses", Down(SDL_SCANCODE_P, SDLK_p), WindowCommand::kPauseOrResume, {}, {}},
      {". steps", Down(SDL_SCANCODE_PERIOD, SDLK_PERIOD), WindowCommand::kStepFrame, {}, {}},
      {"S shoots", Down(SDL_SCANCODE_S, SDLK_s), WindowCommand::kScreenshot, {}, {}},
      {"Shift+S shoots at the window's size",
       Down(SDL_SCANCODE_S, SDLK_s, KMOD_LSHIFT),
       WindowCommand::kWindowScreenshot,
       {},
       {}},
      {"- turns down", Down(SDL_SCANCODE_MINUS, SDLK_MINUS), WindowCommand::kVolumeDown, {}, {}},
      {"keypad - turns down",
       Down(SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS),
       WindowCommand::kVolumeDown,
       {},
       {}},
      {"= turns up", Down(SDL_SCANCODE_EQUALS, SDLK_EQUALS), WindowCommand::kVolumeUp, {}, {}},
      {"keypad + turns up",
       Down(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS),
       WindowCommand::kVolumeUp,
       {},
       {}},
      {"Q quits", Down(SDL_SCANCODE_Q, SDLK_q), WindowCommand::kQuit, {}, {}},
      {"F11 is fullscreen",
       Down(SDL_SCANCODE_F11, SDLK_F11),
       WindowCommand::kToggleFullscreen,
       {},
       {}},
      {"Alt+Enter is fullscreen",
       Down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
       WindowCommand::kToggleFullscreen,
       {},
       {}},
      {"Enter is the PC's", Down(SDL_SCANCODE_RETURN, SDLK_RETURN), std::nullopt, {0x1C}, {0x9C}},
      {"Alt is the PC's", Down(SDL_SCANCODE_LALT, SDLK_LALT), std::nullopt, {0x38}, {0xB8}},
      {"A is the PC's", Down(SDL_SCANCODE_A, SDLK_a), std::nullopt, {0x1E}, {0x9E}},
      {"F12 is the PC's", Down(SDL_SCANCODE_F12, SDLK_F12), std::nullopt, {0x58}, {0xD8}},
      {"the arrows come after E0h",
       Down(SDL_SCANCODE_RIGHT, SDLK_RIGHT),
       std::nullopt,
       {0xE0, 0x4D},
       {0xE0, 0xCD}},
      {"right Ctrl comes after E0h",
       Down(SDL_SCANCODE_RCTRL, SDLK_RCTRL),
       std::nullopt,
       {0xE0, 0x1D},
       {0xE0, 0x9D}},
      {"Print Screen wraps a fake Shift",
       Down(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN),
       std::nullopt,
       {0xE0, 0x2A, 0xE0, 0x37},
       {0xE0, 0xB7, 0xE0, 0xAA}},
      {"Pause sends all on the press",
       Down(SDL_SCANCODE_PAUSE, SDLK_PAUSE),
       std::nullopt,
       {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5},
       {}},
      {"a key the PC lacks goes nowhere", Down(SDL_SCANCODE_F13, SDLK_F13), std::nullopt, {}, {}},
      // The window's keys follow the host's layout, the PC gets the physical position: on a
      // French keyboard Q prints 'a' and A prints 'q'.
      {"AZERTY: the key printing a is the PC's Q",
       Down(SDL_SCANCODE_Q, SDLK_a),
       std::nullopt,
       {0x10},
       {0x90}},
      {"AZERTY: the key printing q quits",
       Down(SDL_SCANCODE_A, SDLK_q),
       WindowCommand::kQuit,
       {},
       {}},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.name);
    WindowKeys keys;
    Outcome press = Route(keys, c.press);
    EXPECT_EQ(press.command, c.command);
    EXPECT_EQ(press.to_pc, c.press_to_pc);
    KeyEvent release = c.press;
    release.pressed = false;
    Outcome up = Route(keys, release);
    EXPECT_EQ(up.command, std::nullopt);
    EXPECT_EQ(up.to_pc, c.release_to_pc);
  }
}

// A key held down: the PC's repeats its make code as a PC keyboard does; of the window's, frame
// step and volume repeat, the others act once.
TEST(WindowKeys, HeldKeysRepeat) {
  WindowKeys keys;
  Route(keys, Down(SDL_SCANCODE_A, SDLK_a));
  EXPECT_EQ(Route(keys, Repeat(SDL_SCANCODE_A, SDLK_a)).to_pc, Bytes{0x1E});
  Route(keys, Down(SDL_SCANCODE_PERIOD, SDLK_PERIOD));
  EXPECT_EQ(Route(keys, Repeat(SDL_SCANCODE_PERIOD, SDLK_PERIOD)).command,
            WindowCommand::kStepFrame);
  Route(keys, Down(SDL_SCANCODE_MINUS, SDLK_MINUS));
  EXPECT_EQ(Route(keys, Repeat(SDL_SCANCODE_MINUS, SDLK_MINUS)).command,
            WindowCommand::kVolumeDown);
  for (KeyEvent held : {Down(SDL_SCANCODE_SPACE, SDLK_SPACE), Down(SDL_SCANCODE_Q, SDLK_q),
                        Down(SDL_SCANCODE_S, SDLK_s)}) {
    Route(keys, held);
    held.repeat = true;
    Outcome repeated = Route(keys, held);
    EXPECT_EQ(repeated.command, std::nullopt);
    EXPECT_TRUE(repeated.to_pc.empty());
  }
}

// A key belongs to whoever saw its press, until its release: the PC never gets a release, or a
// repeat, of a key it did not see go down.
TEST(WindowKeys, AKeyKeepsItsOwnerUntilReleased) {
  WindowKeys keys;
  // Shift+S is the window's; Shift (the PC's) is let go first, then S.
  EXPECT_EQ(Route(keys, Down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT)).to_pc, Bytes{0x2A});
  EXPECT_EQ(Route(keys, Down(SDL_SCANCODE_S, SDLK_s, KMOD_LSHIFT)).command,
            WindowCommand::kWindowScreenshot);
  EXPECT_EQ(Route(keys, Up(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT)).to_pc, Bytes{0xAA});
  Outcome s_repeat = Route(keys, Repeat(SDL_SCANCODE_S, SDLK_s));
  EXPECT_TRUE(s_repeat.to_pc.empty());
  EXPECT_EQ(s_repeat.command, std::nullopt);
  EXPECT_TRUE(Route(keys, Up(SDL_SCANCODE_S, SDLK_s)).to_pc.empty());

  // Released after the window got the focus, pressed before: nobody's.
  EXPECT_TRUE(Route(keys, Up(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)).to_pc.empty());
  EXPECT_TRUE(Route(keys, Repeat(SDL_SCANCODE_B, SDLK_b)).to_pc.empty());

  // Alt held for the PC, Enter taken for fullscreen: Alt's release still reaches the PC.
  Route(keys, Down(SDL_SCANCODE_RALT, SDLK_RALT));
  Outcome enter = Route(keys, Down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT));
  EXPECT_EQ(enter.command, WindowCommand::kToggleFullscreen);
  EXPECT_TRUE(Route(keys, Up(SDL_SCANCODE_RETURN, SDLK_RETURN)).to_pc.empty());
  EXPECT_EQ(Route(keys, Up(SDL_SCANCODE_RALT, SDLK_RALT)).to_pc, (Bytes{0xE0, 0xB8}));
}

// The whole main block of the PC keyboard, against the set 1 layout: rows of make codes that
// run on from key to key.
TEST(PcScanCodes, MainBlockRows) {
  struct Row {
    std::vector<SDL_Scancode> keys;
    std::uint8_t first;
  };
  const Row rows[] = {
      {{SDL_SCANCODE_ESCAPE,      SDL_SCANCODE_1,           SDL_SCANCODE_2,
        SDL_SCANCODE_3,           SDL_SCANCODE_4,           SDL_SCANCODE_5,
        SDL_SCANCODE_6,           SDL_SCANCODE_7,           SDL_SCANCODE_8,
        SDL_SCANCODE_9,           SDL_SCANCODE_0,           SDL_SCANCODE_MINUS,
        SDL_SCANCODE_EQUALS,      SDL_SCANCODE_BACKSPACE,   SDL_SCANCODE_TAB,
        SDL_SCANCODE_Q,           SDL_SCANCODE_W,           SDL_SCANCODE_E,
        SDL_SCANCODE_R,           SDL_SCANCODE_T,           SDL_SCANCODE_Y,
        SDL_SCANCODE_U,           SDL_SCANCODE_I,           SDL_SCANCODE_O,
        SDL_SCANCODE_P,           SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_RIGHTBRACKET,
        SDL_SCANCODE_RETURN,      SDL_SCANCODE_LCTRL,       SDL_SCANCODE_A,
        SDL_SCANCODE_S,           SDL_SCANCODE_D,           SDL_SCANCODE_F,
        SDL_SCANCODE_G,           SDL_SCANCODE_H,           SDL_SCANCODE_J,
        SDL_SCANCODE_K,           SDL_SCANCODE_L,           SDL_SCANCODE_SEMICOLON,
        SDL_SCANCODE_APOSTROPHE,  SDL_SCANCODE_GRAVE,       SDL_SCANCODE_LSHIFT,
        SDL_SCANCODE_BACKSLASH,   SDL_SCANCODE_Z,           SDL_SCANCODE_X,
        SDL_SCANCODE_C,           SDL_SCANCODE_V,           SDL_SCANCODE_B,
        SDL_SCANCODE_N,           SDL_SCANCODE_M,           SDL_SCANCODE_COMMA,
        SDL_SCANCODE_PERIOD,      SDL_SCANCODE_SLASH,       SDL_SCANCODE_RSHIFT,
        SDL_SCANCODE_KP_MULTIPLY, SDL_SCANCODE_LALT,        SDL_SCANCODE_SPACE,
        SDL_SCANCODE_CAPSLOCK,    SDL_SCANCODE_F1,          SDL_SCANCODE_F2,
        SDL_SCANCODE_F3,          SDL_SCANCODE_F4,          SDL_SCANCODE_F5,
        SDL_SCANCODE_F6,          SDL_SCANCODE_F7,          SDL_SCANCODE_F8,
        SDL_SCANCODE_F9,          SDL_SCANCODE_F10,         SDL_SCANCODE_NUMLOCKCLEAR,
        SDL_SCANCODE_SCROLLLOCK,  SDL_SCANCODE_KP_7,        SDL_SCANCODE_KP_8,
        SDL_SCANCODE_KP_9,        SDL_SCANCODE_KP_MINUS,    SDL_SCANCODE_KP_4,
        SDL_SCANCODE_KP_5,        SDL_SCANCODE_KP_6,        SDL_SCANCODE_KP_PLUS,
        SDL_SCANCODE_KP_1,        SDL_SCANCODE_KP_2,        SDL_SCANCODE_KP_3,
        SDL_SCANCODE_KP_0,        SDL_SCANCODE_KP_PERIOD},
       0x01},
      {{SDL_SCANCODE_NONUSBACKSLASH, SDL_SCANCODE_F11, SDL_SCANCODE_F12}, 0x56},
      {{SDL_SCANCODE_HOME, SDL_SCANCODE_UP, SDL_SCANCODE_PAGEUP}, 0x47},
      {{SDL_SCANCODE_END, SDL_SCANCODE_DOWN, SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_INSERT,
        SDL_SCANCODE_DELETE},
       0x4F},
  };
  for (const Row& row : rows) {
    for (std::size_t i = 0; i < row.keys.size(); ++i) {
      Bytes codes;
      ASSERT_TRUE(AppendPcScanCodes(row.keys[i], true, codes)) << row.keys[i];
      EXPECT_EQ(codes.back(), row.first + i) << SDL_GetScancodeName(row.keys[i]);
    }
  }
}

}  // namespace
}  // namespace app
