// int 10h: the mode sets as the VGA BIOS does them, and the text services.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/vga/vga_fixture.h"

namespace machine {
namespace {

using namespace vga_test;

std::uint8_t ReadIndexed(Cpu& cpu, std::uint16_t port, std::uint8_t index) {
  cpu.Out8(port, index);
  return cpu.In8(static_cast<std::uint16_t>(port + 1));
}

std::uint8_t ReadAttribute(Cpu& cpu, std::uint8_t index) {
  cpu.In8(0x3DA);
  cpu.Out8(0x3C0, static_cast<std::uint8_t>(index | 0x20));
  std::uint8_t value = cpu.In8(0x3C1);
  cpu.In8(0x3DA);
  return value;
}

std::array<int, 3> DacEntry(Cpu& cpu, std::uint8_t index) {
  cpu.Out8(0x3C7, index);
  int r = cpu.In8(0x3C9), g = cpu.In8(0x3C9), b = cpu.In8(0x3C9);
  return {r, g, b};
}

TEST(BiosVideo, Mode13hLoadsTheBiosRegistersDacAndDataArea) {
  Machine pc(NoCardConfig());
  Cpu& cpu = pc.cpu();
  pc.vga().video_memory().SetPlaneByte(3, 0xFFFF, 0x55);
  Int10(cpu, 0x0013);

  EXPECT_EQ(cpu.In8(0x3CC), 0x63);
  EXPECT_EQ(ReadIndexed(cpu, 0x3C4, 0x02), 0x0F);
  EXPECT_EQ(ReadIndexed(cpu, 0x3C4, 0x04), 0x0E);
  EXPECT_EQ(ReadIndexed(cpu, 0x3CE, 0x05), 0x40);
  EXPECT_EQ(ReadIndexed(cpu, 0x3CE, 0x06), 0x05);
  EXPECT_EQ(ReadIndexed(cpu, 0x3D4, 0x09), 0x41);
  EXPECT_EQ(ReadIndexed(cpu, 0x3D4, 0x13), 0x28);
  EXPECT_EQ(ReadIndexed(cpu, 0x3D4, 0x14), 0x40);
  EXPECT_EQ(ReadIndexed(cpu, 0x3D4, 0x17), 0xA3);
  EXPECT_EQ(ReadIndexed(cpu, 0x3D4, 0x0C), 0x00);
  EXPECT_EQ(ReadAttribute(cpu, 0x10), 0x41);
  EXPECT_EQ(ReadAttribute(cpu, 0x13), 0x00);
  EXPECT_EQ(cpu.In8(0x3C0) & 0x20, 0x20) << "PAS left set";
  EXPECT_EQ(cpu.In8(0x3C6), 0xFF);

  EXPECT_EQ(DacEntry(cpu, 0x06), (std::array<int, 3>{0x2A, 0x15, 0x00})) << "brown";
  EXPECT_EQ(DacEntry(cpu, 0x1F), (std::array<int, 3>{0x3F, 0x3F, 0x3F})) << "last grey";
  EXPECT_EQ(DacEntry(cpu, 0x20), (std::array<int, 3>{0x00, 0x00, 0x3F})) << "ring 20h: blue";
  EXPECT_EQ(DacEntry(cpu, 0x24), (std::array<int, 3>{0x3F, 0x00, 0x3F})) << "magenta";
  EXPECT_EQ(DacEntry(cpu, 0x2C), (std::array<int, 3>{0x3F, 0x3F, 0x00})) << "yellow";
  EXPECT_EQ(DacEntry(cpu, 0x22), (std::array<int, 3>{0x1F, 0x00, 0x3F}));
  EXPECT_EQ(DacEntry(cpu, 0x6B), (std::array<int, 3>{0x15, 0x00, 0x1C})) << "ring 68h";
  EXPECT_EQ(DacEntry(cpu, 0xF7), (std::array<int, 3>{0x0B, 0x0C, 0x10})) << "end of ring E0h";
  EXPECT_EQ(DacEntry(cpu, 0xFF), (std::array<int, 3>{0, 0, 0}));

  EXPECT_EQ(pc.vga().video_memory().PlaneByte(3, 0xFFFF), 0x00) << "all 256 KB cleared";
  Memory& memory = cpu.memory();
  EXPECT_EQ(memory.Read8(0x449), 0x13);
  EXPECT_EQ(memory.Read16(0x44A), 40);
  EXPECT_EQ(memory.Read16(0x463), 0x3D4);
  EXPECT_EQ(memory.Read8(0x484), 24);
  EXPECT_EQ(memory.Read8(0x485), 8);
}

TEST(BiosVideo, Mode03hClearsTheTextPageLoadsTheEgaColoursAndFont) {
  Machine pc(NoCardConfig());
  Cpu& cpu = pc.cpu();
  Int10(cpu, 0x0013);
  Int10(cpu, 0x0003);
  Memory& memory = cpu.memory();
  EXPECT_EQ(memory.Read16(0xB8000), 0x0720);
  EXPECT_EQ(memory.Read16(0xB8000 + 0x7FFE), 0x0720);
  EXPECT_EQ(cpu.In8(0x3CC), 0x67);
  EXPECT_EQ(ReadIndexed(cpu, 0x3D4, 0x0A), 0x0D);
  EXPECT_EQ(ReadIndexed(cpu, 0x3D4, 0x0B), 0x0E);
  EXPECT_EQ(ReadAttribute(cpu, 0x06), 0x14);
  EXPECT_EQ(ReadAttribute(cpu, 0x13), 0x08);
  EXPECT_EQ(DacEntry(cpu, 0x14), (std::array<int, 3>{0x2A, 0x15, 0x00}));
  EXPECT_EQ(DacEntry(cpu, 0x06), (std::array<int, 3>{0x2A, 0x2A, 0x00}));
  EXPECT_EQ(DacEntry(cpu, 0x39), (std::array<int, 3>{0x15, 0x15, 0x3F}));
  EXPECT_EQ(pc.vga().video_memory().PlaneByte(2, 0xC9 * 32 + 5), 0x3F);
  EXPECT_EQ(memory.Read8(0x449), 0x03);
  EXPECT_EQ(memory.Read16(0x44A), 80);
  EXPECT_EQ(memory.Read16(0x44C), 0x1000);
  EXPECT_EQ(memory.Read16(0x460), 0x0D0E) << "cursor start 0Dh, end 0Eh";
  EXPECT_EQ(memory.Read8(0x485), 16);
}

TEST(BiosVideo, ModeWithBitSevenKeepsVideoMemory) {
  Machine pc(NoCardConfig());
  Cpu& cpu = pc.cpu();
  cpu.memory().Write16(0xB8000 + 10, 0x4E58);
  Int10(cpu, 0x0083);
  EXPECT_EQ(cpu.memory().Read16(0xB8000 + 10), 0x4E58);
  EXPECT_EQ(cpu.memory().Read8(0x487) & 0x80, 0x80);
  Int10(cpu, 0x0003);
  EXPECT_EQ(cpu.memory().Read16(0xB8000 + 10), 0x0720);
}

std::string RowText(Memory& memory, int row, int columns) {
  std::string text;
  for (int column = 0; column < columns; ++column) {
    text += static_cast<char>(
        memory.Read8(0xB8000 + static_cast<std::uint32_t>(row * 160 + column * 2)));
  }
  return text;
}

TEST(BiosVideo, TeletypeWritesAtTheCursorAndScrollsAtTheBottom) {
  Machine pc(NoCardConfig());
  Cpu& cpu = pc.cpu();
  Registers regs;
  regs.ax = 0x0200;
  regs.dx = 0x1700;  // row 23, column 0
  cpu.Int(0x10, regs);
  for (char c : std::string("one\r\ntwo\r\nthree")) {
    regs.ax = static_cast<std::uint16_t>(0x0E00 | static_cast<std::uint8_t>(c));
    cpu.Int(0x10, regs);
  }
  Memory& memory = cpu.memory();
  EXPECT_EQ(RowText(memory, 22, 5), "one  ");
  EXPECT_EQ(RowText(memory, 23, 5), "two  ");
  EXPECT_EQ(RowText(memory, 24, 5), "three");
  regs.ax = 0x0300;
  regs.bx = 0;
  cpu.Int(0x10, regs);
  EXPECT_EQ(regs.dh(), 24);
  EXPECT_EQ(regs.dl(), 5);
  EXPECT_EQ(regs.cx, 0x0D0E);
  // The hardware cursor follows: row 24, column 5.
  EXPECT_EQ((ReadIndexed(cpu, 0x3D4, 0x0E) << 8) | ReadIndexed(cpu, 0x3D4, 0x0F), 24 * 80 + 5);
}

}  // namespace
}  // namespace machine
