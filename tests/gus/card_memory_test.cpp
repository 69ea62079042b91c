// Card memory, presence at the base port.
#include <gtest/gtest.h>

#include "tests/gus/card_fixture.h"

namespace machine::gus_test {
namespace {

TEST(CardMemory, FittedBanksReadBackAndOthersDropWritesWithoutAliasing) {
  CardFixture card({.base_port = 0x220, .irq = 5, .memory_kb = 512});
  card.Poke(0x00000, 0x11);
  card.Poke(0x7FFFF, 0x22);
  card.Poke(0x80000, 0x33);
  card.Poke(0xC0000, 0x44);
  EXPECT_EQ(card.Peek(0x00000), 0x11);
  EXPECT_EQ(card.Peek(0x7FFFF), 0x22);
  EXPECT_EQ(card.Peek(0x80000), 0x00);
  EXPECT_EQ(card.Peek(0xC0000), 0x00);
}

TEST(CardMemory, ABankCanBeMissingBelowAFittedOne) {
  CardFixture card;
  card.gus().SetFittedBanks(0b1011);
  card.Poke(0x80000, 0xAA);
  card.Poke(0xC0000, 0xAA);
  EXPECT_EQ(card.Peek(0x80000), 0x00);
  EXPECT_EQ(card.Peek(0xC0000), 0xAA);
}

TEST(CardMemory, AddressRegistersSelectTheByteAtTheDataPort) {
  CardFixture card;
  // 44h holds address bits 19-16 in its low four bits.
  card.Reg16(0x43, 0x2345);
  card.Reg8(0x44, 0x01);
  card.cpu().Out8(card.Port(0x107), 0x5A);
  EXPECT_EQ(card.gus().CardMemoryState().Read(0x12345), 0x5A);
  EXPECT_EQ(card.Peek(0x12345), 0x5A);
}

TEST(CardPresence, PortsAnswerOnlyAtTheConfiguredBase) {
  CardFixture card({.base_port = 0x260, .irq = 7, .memory_kb = 256});
  card.Poke(0, 0xAA);
  EXPECT_EQ(card.Peek(0), 0xAA);
  IoBus& bus = card.machine().bus();
  EXPECT_NE(bus.DeviceAt(0x260), nullptr);
  EXPECT_NE(bus.DeviceAt(0x367), nullptr);
  EXPECT_EQ(bus.DeviceAt(0x250), nullptr);
  EXPECT_EQ(bus.DeviceAt(0x347), nullptr);
}

TEST(CardPresence, WithoutACardThePortsReadFFh) {
  MachineConfig config;
  config.ultrasound.reset();
  Machine machine(config);
  EXPECT_EQ(machine.gus(), nullptr);
  Cpu& cpu = machine.cpu();
  cpu.Out8(0x343, 0x43);
  cpu.Out16(0x344, 0);
  cpu.Out8(0x347, 0xAA);
  EXPECT_EQ(cpu.In8(0x347), 0xFF);
  EXPECT_EQ(cpu.In8(0x246), 0xFF);
}

}  // namespace
}  // namespace machine::gus_test
