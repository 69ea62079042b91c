#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "machine/bios/bios_data_area.h"
#include "machine/machine.h"
#include "tests/dos/dos_test_support.h"

namespace machine {
namespace {

using testing_support::Dos;
using testing_support::Function;
using testing_support::Poke;

constexpr std::uint32_t kTextScreen = 0xB8000;

class DosPrint : public ::testing::Test {
 protected:
  DosPrint() : pc_(Config(output_)) {
    scratch_ = static_cast<std::uint16_t>(pc_.dos().StartProgram().ds + 0x10);
  }

  static MachineConfig Config(std::string& output) {
    MachineConfig config;
    config.ultrasound.reset();
    config.text_output = [&output](std::string_view text) { output += text; };
    return config;
  }

  void Print(std::string_view text) {
    Poke(pc_.memory(), scratch_, 0, std::string(text) + '$');
    Registers regs = Function(0x09);
    regs.ds = scratch_;
    regs = Dos(pc_.cpu(), regs);
    EXPECT_EQ(regs.al(), '$');
  }
  void SetCursor(int column, int row) {
    pc_.memory().Write8(bda::kCursorColumn, static_cast<std::uint8_t>(column));
    pc_.memory().Write8(bda::kCursorRow, static_cast<std::uint8_t>(row));
  }
  std::pair<int, int> Cursor() {
    return {pc_.memory().Read8(bda::kCursorColumn), pc_.memory().Read8(bda::kCursorRow)};
  }
  // Text mode memory answers at B800h (character at even, attribute at odd addresses).
  bool TextScreenWorks() {
    Memory& memory = pc_.memory();
    std::uint8_t saved = memory.Read8(kTextScreen);
    memory.Write8(kTextScreen, 0x5A);
    bool works = memory.Read8(kTextScreen) == 0x5A;
    memory.Write8(kTextScreen, saved);
    return works;
  }
  std::string RowText(int row) {
    std::string text;
    for (int column = 0; column < 80; ++column) {
      text.push_back(static_cast<char>(pc_.memory().Read8(kTextScreen + (row * 80 + column) * 2)));
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  std::uint16_t CrtcCursor() {
    Cpu& cpu = pc_.cpu();
    cpu.Out8(0x3D4, 0x0E);
    std::uint16_t high = cpu.In8(0x3D5);
    cpu.Out8(0x3D4, 0x0F);
    return static_cast<std::uint16_t>(high << 8 | cpu.In8(0x3D5));
  }

  std::string output_;
  Machine pc_;
  std::uint16_t scratch_ = 0;
};

TEST_F(DosPrint, HostGetsUtf8FromCodePage437) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"\xC9\xCD\xC4\xFA", "╔═─·"}, {"\xB3 Hi\r\n\xBC", "│ Hi\n╝"}, {"caf\x82 \xE1", "café ß"},
      {"\x01\x1B\x7F", "☺←⌂"},  // drawn as symbols, never sent as controls
      {"A\tB", "A       B"},        {"AB\bC\x07", "AB\bC"},
  };
  for (auto [dos, utf8] : cases) {
    output_.clear();
    SetCursor(0, 0);
    Print(dos);
    EXPECT_EQ(output_, utf8);
  }
}

TEST_F(DosPrint, CursorMovesAsTheBiosTeletypeMovesIt) {
  const struct {
    std::string_view text;
    std::pair<int, int> cursor;  // column, row after printing from (0, 3)
  } cases[] = {
      {"AB\r\nCDE", {3, 4}},
      {"AB\bC", {2, 3}},
      {"\b", {0, 3}},
      {"A\tB", {9, 3}},
      {std::string_view("0123456789012345678901234567890123456789"
                        "0123456789012345678901234567890123456789ABCDE"),
       {5, 4}},
  };
  for (const auto& c : cases) {
    SetCursor(0, 3);
    Print(c.text);
    EXPECT_EQ(Cursor(), c.cursor) << c.text;
  }
}

TEST_F(DosPrint, CharactersLandInTextMemoryAndTheHardwareCursorFollows) {
  if (!TextScreenWorks()) GTEST_SKIP() << "the VGA does not decode text memory at B800h";
  Memory& memory = pc_.memory();
  SetCursor(0, 2);
  memory.Write8(kTextScreen + 2 * 160 + 1, 0x1E);
  Print("Hi\r\nAB\bC");
  EXPECT_EQ(RowText(2), "Hi");
  EXPECT_EQ(RowText(3), "AC");
  EXPECT_EQ(memory.Read8(kTextScreen + 2 * 160 + 1), 0x1E) << "attributes stay";
  EXPECT_EQ(CrtcCursor(), 3 * 80 + 2);
}

TEST_F(DosPrint, PrintingPastTheLastRowScrollsTheScreenUp) {
  if (!TextScreenWorks()) GTEST_SKIP() << "the VGA does not decode text memory at B800h";
  Memory& memory = pc_.memory();
  SetCursor(0, 0);
  memory.Write8(kTextScreen + 24 * 160 + 1, 0x4F);
  std::string text;
  for (int line = 0; line < 30; ++line) text += "Line " + std::to_string(100 + line) + "\r\n";
  Print(text);
  EXPECT_EQ(RowText(0), "Line 106");
  EXPECT_EQ(RowText(23), "Line 129");
  EXPECT_EQ(RowText(24), "");
  for (int column = 0; column < 80; ++column) {
    ASSERT_EQ(memory.Read8(kTextScreen + 24 * 160 + column * 2 + 1), 0x07) << "new row attribute";
  }
  EXPECT_EQ(Cursor(), (std::pair{0, 24}));
  EXPECT_EQ(CrtcCursor(), 24 * 80);
}

}  // namespace
}  // namespace machine
