// The register access protocol at B+103h..B+105h.
#include <gtest/gtest.h>

#include "tests/gus/card_fixture.h"

namespace machine::gus_test {
namespace {

TEST(Registers, WordAndBytePairWritesReachTheSelectedVoice) {
  CardFixture card;
  Cpu& cpu = card.cpu();
  card.Voice(9);
  card.Reg16(kFrequency, 0x1234);  // one word to B+104h
  card.Voice(10);
  cpu.Out8(card.Port(0x103), kFrequency);
  cpu.Out8(card.Port(0x104), 0x78);
  EXPECT_EQ(card.gus().VoiceState(10).frequency, 0);  // not yet: B+105h commits
  cpu.Out8(card.Port(0x105), 0x56);
  EXPECT_EQ(card.gus().VoiceState(9).frequency, 0x1234);
  EXPECT_EQ(card.gus().VoiceState(10).frequency, 0x5678);
  card.Voice(9);
  EXPECT_EQ(card.Read16(0x81), 0x1234);
  cpu.Out8(card.Port(0x103), 0x81);
  EXPECT_EQ(cpu.In8(card.Port(0x104)), 0x34);
  EXPECT_EQ(cpu.In8(card.Port(0x105)), 0x12);
}

TEST(Registers, EightBitRegistersTakeTheByteAtB105) {
  CardFixture card;
  Cpu& cpu = card.cpu();
  card.Reg8(kTimer1Count, 0xFE);
  // A lone byte to B+104h is only the low half of a word: nothing is written.
  cpu.Out8(card.Port(0x103), kTimer1Count);
  cpu.Out8(card.Port(0x104), 0x00);
  EXPECT_EQ(card.gus().TimerState().Count(0), 0xFE);
  // A word to B+104h writes its high byte.
  cpu.Out16(card.Port(0x104), 0x12C8);
  EXPECT_EQ(card.gus().TimerState().Count(0), 0x12);
  card.Voice(4);
  card.Reg8(kPan, 0x0B);
  EXPECT_EQ(card.Read8(0x8C), 0x0B);
}

TEST(Registers, AddressesKeepTheirFractionBits) {
  CardFixture card;
  card.Voice(2);
  card.Reg16(kLoopStartHigh, 0xFFFF);      // bits 15-13 are not used
  card.Reg16(kLoopStartHigh + 1, 0xFFFF);  // loop start: 4 fraction bits, bits 4-0 dropped
  card.Reg16(kPositionHigh, 0x0123);
  card.Reg16(kPositionHigh + 1, 0x4567);  // position: all 9 fraction bits
  const gus::Voice& voice = card.gus().VoiceState(2);
  EXPECT_EQ(voice.loop_start, 0x1FFFFFE0u);
  EXPECT_EQ(voice.position, 0x01234567u);
}

}  // namespace
}  // namespace machine::gus_test
