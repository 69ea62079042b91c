// CPU access to the four planes and the DAC's port protocol.
#include <gtest/gtest.h>

#include "tests/vga/vga_fixture.h"

namespace machine {
namespace {

using namespace vga_test;

class PlaneAccess : public ::testing::Test {
 protected:
  PlaneAccess() : pc_(NoCardConfig()), cpu_(pc_.cpu()), planes_(pc_.vga().video_memory()) {}
  Machine pc_;
  Cpu& cpu_;
  VideoMemory& planes_;
};

TEST_F(PlaneAccess, Chain4PutsAddressBitsOneAndZeroInThePlane) {
  Int10(cpu_, 0x13);
  Memory& memory = cpu_.memory();
  memory.Write8(0xA0000 + 320 * 2 + 7, 0x77);  // pixel (7, 2): plane 3, offset 640 + 4
  EXPECT_EQ(planes_.PlaneByte(3, 644), 0x77);
  EXPECT_EQ(planes_.PlaneByte(0, 644), 0x00);
  EXPECT_EQ(memory.Read8(0xA0000 + 647), 0x77);
  // The map mask still gates chained writes.
  OutIndexed(cpu_, 0x3C4, 0x02, 0x07);
  memory.Write8(0xA0000 + 647, 0x11);
  EXPECT_EQ(planes_.PlaneByte(3, 644), 0x77);
}

TEST_F(PlaneAccess, UnchainedWritesGoToEveryPlaneOfTheMapMaskAndReadsToTheReadMap) {
  SetUnchainedMode(cpu_);
  Memory& memory = cpu_.memory();
  OutIndexed(cpu_, 0x3C4, 0x02, 0x05);  // planes 0 and 2
  memory.Write8(0xA0000 + 0xFFFF, 0x5A);
  EXPECT_EQ(planes_.Word(0xFFFF), 0x005A005Au);
  OutIndexed(cpu_, 0x3CE, 0x04, 0x02);
  EXPECT_EQ(memory.Read8(0xA0000 + 0xFFFF), 0x5A);
  OutIndexed(cpu_, 0x3CE, 0x04, 0x01);
  EXPECT_EQ(memory.Read8(0xA0000 + 0xFFFF), 0x00);
  // GC 06h = 05h maps 64 KB at A000h only.
  memory.Write8(0xB0000, 0x99);
  EXPECT_EQ(memory.Read8(0xB0000), 0xFF);
  EXPECT_EQ(planes_.Word(0x0000), 0u);
}

TEST_F(PlaneAccess, TextModeSplitsEvenAndOddAddressesIntoPlanesZeroAndOne) {
  Int10(cpu_, 0x03);
  Memory& memory = cpu_.memory();
  memory.Write16(0xB8000 + 162, 0x1F41);  // 'A', white on blue, row 1 column 1
  EXPECT_EQ(planes_.PlaneByte(0, 162), 0x41);
  EXPECT_EQ(planes_.PlaneByte(1, 162), 0x1F);
  EXPECT_EQ(memory.Read16(0xB8000 + 162), 0x1F41);
  EXPECT_EQ(planes_.PlaneByte(2, 0x41 * 32 + 4), 0x6C) << "font untouched in plane 2";
}

// Write modes through the latches: each row loads the latches with 11h 22h 44h 88h
// (planes 0-3) by a read, then writes one byte with the given graphics controller setup.
struct WriteModeCase {
  const char* name;
  std::uint8_t mode, rotate_op, set_reset, enable_set_reset, bit_mask, value;
  std::uint32_t expected;  // the four planes afterwards, plane 0 in the low byte
};

class WriteModes : public PlaneAccess, public ::testing::WithParamInterface<WriteModeCase> {};

TEST_P(WriteModes, CombineCpuDataLatchesAndBitMask) {
  const WriteModeCase& c = GetParam();
  SetUnchainedMode(cpu_);
  Memory& memory = cpu_.memory();
  for (int plane = 0; plane < 4; ++plane) {
    OutIndexed(cpu_, 0x3C4, 0x02, static_cast<std::uint8_t>(1 << plane));
    memory.Write8(0xA0010, static_cast<std::uint8_t>(0x11 << plane));
  }
  OutIndexed(cpu_, 0x3C4, 0x02, 0x0F);
  memory.Read8(0xA0010);
  OutIndexed(cpu_, 0x3CE, 0x00, c.set_reset);
  OutIndexed(cpu_, 0x3CE, 0x01, c.enable_set_reset);
  OutIndexed(cpu_, 0x3CE, 0x03, c.rotate_op);
  OutIndexed(cpu_, 0x3CE, 0x08, c.bit_mask);
  OutIndexed(cpu_, 0x3CE, 0x05, static_cast<std::uint8_t>(0x40 | c.mode));
  memory.Write8(0xA0020, c.value);
  EXPECT_EQ(planes_.Word(0x20), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteModes,
    ::testing::Values(
        WriteModeCase{"LatchCopy", 1, 0x00, 0, 0, 0xFF, 0xAB, 0x88442211u},
        WriteModeCase{"BitMaskKeepsLatchBits", 0, 0x00, 0, 0, 0x0F, 0xFF, 0x8F4F2F1Fu},
        WriteModeCase{"XorWithLatches", 0, 0x18, 0, 0, 0xFF, 0xFF, 0x77BBDDEEu},
        WriteModeCase{"SetResetOnPlanesOneAndThree", 0, 0x00, 0x0A, 0x0F, 0xFF, 0x00, 0xFF00FF00u},
        WriteModeCase{"RotateRightByOne", 0, 0x01, 0, 0, 0xFF, 0x03, 0x81818181u},
        WriteModeCase{"Mode2ColourFromLowNibble", 2, 0x00, 0, 0, 0xF0, 0x05, 0x08F402F1u}),
    [](const ::testing::TestParamInfo<WriteModeCase>& param_info) {
      return param_info.param.name;
    });

TEST(Dac, WriteAndReadIndicesAdvanceEveryThirdByteAndKeepSixBits) {
  Machine pc(NoCardConfig());
  Cpu& cpu = pc.cpu();
  cpu.Out8(0x3C8, 0xFE);
  for (int v : {0xFF, 0x40, 0x3F, 0x01, 0x02, 0x03, 0x0A, 0x0B, 0x0C})
    cpu.Out8(0x3C9, static_cast<std::uint8_t>(v));
  EXPECT_EQ(cpu.In8(0x3C8), 0x01) << "FEh, FFh, then wrapped to 00h";
  cpu.Out8(0x3C7, 0xFE);
  EXPECT_EQ(cpu.In8(0x3C7), 0x03) << "read mode";
  std::vector<std::uint8_t> read;
  for (int i = 0; i < 9; ++i) read.push_back(cpu.In8(0x3C9));
  EXPECT_EQ(read,
            (std::vector<std::uint8_t>{0x3F, 0x00, 0x3F, 0x01, 0x02, 0x03, 0x0A, 0x0B, 0x0C}));
  // A new write index restarts at red: the partial triple is dropped.
  cpu.Out8(0x3C8, 0x10);
  cpu.Out8(0x3C9, 0x20);
  cpu.Out8(0x3C8, 0x10);
  cpu.Out8(0x3C9, 0x01);
  cpu.Out8(0x3C9, 0x02);
  cpu.Out8(0x3C9, 0x03);
  EXPECT_EQ(cpu.In8(0x3C7), 0x00) << "write mode";
  const Dac::Entry& e = pc.vga().dac().entry(0x10);
  EXPECT_EQ((std::array<int, 3>{e.red, e.green, e.blue}), (std::array<int, 3>{1, 2, 3}));
  EXPECT_EQ(pc.vga().dac().Rgb()[0xFE], 0xFF00FFu);
}

}  // namespace
}  // namespace machine
