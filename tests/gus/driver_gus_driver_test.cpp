// The driver's card operations: reset order, memory sizing, register form of addresses,
// voice registers, uploads.
#include <gtest/gtest.h>

#include "tests/gus/driver_fixture.h"
#include "tests/support/gus_register_log.h"

namespace show::gus_test {
namespace {

using machine::UltrasoundConfig;
using test_support::DecodeGusRegisterWrites;
using test_support::GusRegisterWrite;
using test_support::PortWrite;

constexpr std::uint16_t kBase = 0x240;

TEST(GusAddressWords, SplitsTheByteAddressIntoTheRegisterForm) {
  static_assert(GusAddressWords(0) == GusAddressPair{0, 0});
  static_assert(GusAddressWords(0x7F) == GusAddressPair{0, 0xFE00});
  static_assert(GusAddressWords(0x80) == GusAddressPair{1, 0});
  static_assert(GusAddressWords(0xFFFFF) == GusAddressPair{0x1FFF, 0xFE00});
  EXPECT_EQ(GusAddressWords(0x12345), (GusAddressPair{0x246, 0x8A00}));
}

TEST(GusReset, WritesInItsOrder) {
  DriverFixture fixture;
  fixture.driver().data().DriverPort = kBase;
  auto recorder = fixture.Record();
  fixture.driver().GusReset();

  std::vector<PortWrite> expected = {
      test_support::Out8(kBase, 3), test_support::Out8(kBase + 0x103, 0x4C),
      test_support::Out8(kBase + 0x105, 7), test_support::Out8(kBase + 0x103, 0x0E),
      test_support::Out8(kBase + 0x105, 0x20)};
  for (int voice = 31; voice >= 0; --voice) {
    expected.push_back(test_support::Out8(kBase + 0x102, static_cast<std::uint8_t>(voice)));
    expected.push_back(test_support::Out8(kBase + 0x103, 0x00));
    expected.push_back(test_support::Out8(kBase + 0x105, 3));
    expected.push_back(test_support::Out8(kBase + 0x103, 0x0D));
    expected.push_back(test_support::Out8(kBase + 0x105, 3));
  }
  expected.push_back(test_support::Out8(kBase + 0x103, 0x0E));
  expected.push_back(test_support::Out8(kBase + 0x105, 0x0E));
  expected.push_back(test_support::Out8(kBase, 0));
  std::vector<test_support::BusAccess> card_accesses = CardAccesses(recorder.Accesses(), kBase);
  EXPECT_EQ(WritesOf(card_accesses), expected);
  EXPECT_EQ(card_accesses.size(), expected.size());  // and nothing read

  // The card is left running, quiet, at 14 voices.
  machine::Gus& card = *fixture.machine().gus();
  EXPECT_EQ(card.ActiveVoices(), 14);
  EXPECT_EQ(card.OutputRateHz(), 44100u);
  for (int voice = 0; voice < 32; ++voice) {
    EXPECT_FALSE(card.VoiceState(voice).Running());
    EXPECT_FALSE(card.VoiceState(voice).Ramping());
  }
}

TEST(GusTestPort, RunsTheCardAndChecksThatAAhReadsBackAtAddress0) {
  DriverFixture fixture;
  fixture.driver().data().DriverPort = kBase;
  auto recorder = fixture.Record();
  EXPECT_TRUE(fixture.driver().GusTestPort());
  std::vector<PortWrite> dram0 = {
      test_support::Out8(kBase + 0x103, 0x43), test_support::Out16(kBase + 0x104, 0),
      test_support::Out8(kBase + 0x103, 0x44), test_support::Out8(kBase + 0x105, 0)};
  std::vector<PortWrite> expected = {test_support::Out8(kBase + 0x103, 0x4C),
                                     test_support::Out8(kBase + 0x105, 7)};
  expected.insert(expected.end(), dram0.begin(), dram0.end());
  expected.push_back(test_support::Out8(kBase + 0x107, 0xAA));
  expected.insert(expected.end(), dram0.begin(), dram0.end());
  std::vector<test_support::BusAccess> card_accesses = CardAccesses(recorder.Accesses(), kBase);
  EXPECT_EQ(WritesOf(card_accesses), expected);
  ASSERT_EQ(card_accesses.size(), expected.size() + 1);
  EXPECT_EQ(card_accesses.back().port, kBase + 0x107);  // the read comes last
  EXPECT_FALSE(card_accesses.back().IsWrite());
}

struct SizingCase {
  std::uint32_t memory_kb;
  std::uint8_t fitted_banks;  // 0: as memory_kb gives
  std::uint16_t reported_kb;
  int banks_tested;
};

class MemorySizing : public ::testing::TestWithParam<SizingCase> {};

TEST_P(MemorySizing, CountsBanksUpToTheFirstThatDoesNotAnswer) {
  const SizingCase& c = GetParam();
  DriverFixture fixture(UltrasoundConfig{.base_port = kBase, .irq = 11, .memory_kb = c.memory_kb});
  if (c.fitted_banks) fixture.machine().gus()->SetFittedBanks(c.fitted_banks);
  fixture.driver().data().DriverPort = kBase;
  auto recorder = fixture.Record();
  EXPECT_EQ(fixture.driver().GusMemorySize(), c.reported_kb);
  EXPECT_EQ(fixture.driver().data().DriverMemoryKB, c.reported_kb);

  // Each bank test writes 44h with the bank's address bits 23..16, twice.
  std::vector<std::uint16_t> banks;
  for (const GusRegisterWrite& w : DecodeGusRegisterWrites(recorder.Accesses(), kBase)) {
    if (w.reg == 0x44) banks.push_back(w.value);
  }
  std::vector<std::uint16_t> expected;
  for (int i = 0; i < c.banks_tested; ++i) {
    expected.push_back(static_cast<std::uint16_t>(4 * (i + 1)));
    expected.push_back(static_cast<std::uint16_t>(4 * (i + 1)));
  }
  EXPECT_EQ(banks, expected);
}

INSTANTIATE_TEST_SUITE_P(Cards, MemorySizing,
                         ::testing::Values(SizingCase{256, 0, 256, 1}, SizingCase{512, 0, 512, 2},
                                           SizingCase{768, 0, 768, 3}, SizingCase{1024, 0, 1024, 3},
                                           // Bank 2 missing, bank 3 would answer: never tested.
                                           SizingCase{1024, 0b1011, 512, 2},
                                           SizingCase{1024, 0b1101, 256, 1}));

TEST(VoiceOperations, WriteTheSelectedVoicesRegisters) {
  DriverFixture fixture;
  GusDriver& driver = fixture.driver();
  driver.data().DriverPort = kBase;
  auto recorder = fixture.Record();
  driver.GusSelectVoice(5);
  driver.GusSetVoiceControl(0x0B);
  driver.GusSetFrequency(0x01C6);
  driver.GusSetVolume(0xE800);
  driver.GusSetPan(12);
  driver.GusSetVoiceAddresses(0x12345, 0x10080, 0x2007F);
  driver.GusSetVoiceControl(0x08);

  std::vector<GusRegisterWrite> expected = {{5, 0x00, 0x0B},   {5, 0x01, 0x01C6}, {5, 0x09, 0xE800},
                                            {5, 0x0C, 12},     {5, 0x02, 0x201},  {5, 0x03, 0x0000},
                                            {5, 0x04, 0x400},  {5, 0x05, 0xFE00}, {5, 0x0A, 0x246},
                                            {5, 0x0B, 0x8A00}, {5, 0x00, 0x08}};
  EXPECT_EQ(DecodeGusRegisterWrites(recorder.Accesses(), kBase), expected);
  // 16-bit values go as one word to B+104h, 8-bit ones as a byte to B+105h.
  for (const test_support::BusAccess& a : recorder.Accesses()) {
    if (a.port == kBase + 0x104) {
      EXPECT_EQ(a.kind, machine::IoObserver::Access::kOut16);
    }
  }

  // The card took them: voice 5 plays from 12345h, looping between 10080h and 2007Fh.
  const machine::gus::Voice& voice = fixture.machine().gus()->VoiceState(5);
  EXPECT_TRUE(voice.Running());
  EXPECT_EQ(voice.position >> 9, 0x12345u);
  EXPECT_EQ(voice.loop_start >> 9, 0x10080u);
  EXPECT_EQ(voice.end >> 9, 0x2007Fu);
  EXPECT_EQ(voice.frequency, 0x01C6);
  EXPECT_EQ(voice.volume, 0xE800);
  EXPECT_EQ(voice.pan, 12);
}

class Upload : public ::testing::Test {
 protected:
  void SetUp() override { fixture_.driver().data().DriverPort = kBase; }

  // A pattern that differs from byte to byte and from 64 KB block to block.
  static std::uint8_t Pattern(std::uint32_t i) {
    return static_cast<std::uint8_t>(i * 7 + (i >> 16) * 13 + (i >> 8));
  }
  void FillSource(std::uint32_t linear, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) fixture_.memory().Write8(linear + i, Pattern(i));
  }

  DriverFixture fixture_;
};

TEST_F(Upload, CrossesA64KBoundaryOnTheCardAndInTheSource) {
  constexpr std::uint32_t kCount = 70000;
  constexpr std::uint32_t kCardAddress = 0x0FFF0;
  const machine::FarPtr source{0x1234, 0x2000};
  FillSource(source.Linear(), kCount);
  auto recorder = fixture_.Record();
  fixture_.driver().GusUpload(source, kCount, kCardAddress);

  const machine::gus::CardMemory& card = fixture_.machine().gus()->CardMemoryState();
  std::uint32_t mismatches = 0;
  for (std::uint32_t i = 0; i < kCount; ++i)
    mismatches += card.Read(kCardAddress + i) != Pattern(i);
  EXPECT_EQ(mismatches, 0u);
  EXPECT_EQ(card.Read(kCardAddress + kCount), 0);

  // 44h: 0 at the start, 1 after the 16th byte, 2 after byte 65552.
  std::vector<std::pair<std::uint16_t, std::uint32_t>> high_writes;  // value, bytes written before
  // Only the card's ports: the BIOS timer interrupt runs during the upload too.
  std::vector<test_support::BusAccess> card_accesses = CardAccesses(recorder.Accesses(), kBase);
  std::uint32_t bytes = 0;
  std::uint16_t last_low = 0;
  std::uint8_t reg = 0;
  for (const test_support::BusAccess& a : card_accesses) {
    ASSERT_TRUE(a.IsWrite());
    if (a.port == kBase + 0x107) ++bytes;
    if (a.port == kBase + 0x104) last_low = a.value;
    if (a.port == kBase + 0x103) reg = static_cast<std::uint8_t>(a.value);
    if (a.port == kBase + 0x105 && reg == 0x44) high_writes.emplace_back(a.value, bytes);
  }
  EXPECT_EQ(high_writes,
            (std::vector<std::pair<std::uint16_t, std::uint32_t>>{{0, 0}, {1, 16}, {2, 65552}}));
  // Three writes per byte, two more per 64 KB crossed, four to set the first address; 43h/44h
  // are left one past the last byte.
  EXPECT_EQ(card_accesses.size(), 4 + 3 * kCount + 2 * 2);
  EXPECT_EQ(last_low, static_cast<std::uint16_t>(kCardAddress + kCount));
}

TEST_F(Upload, PerByteItWritesDataThenTheLowAddressWord) {
  FillSource(0x30000, 3);
  auto recorder = fixture_.Record();
  fixture_.driver().GusUpload(machine::FarPtr{0x0000, 0x3000}, 3, 0x1FFFE);
  std::vector<PortWrite> expected = {
      test_support::Out8(kBase + 0x103, 0x43),       test_support::Out16(kBase + 0x104, 0xFFFE),
      test_support::Out8(kBase + 0x103, 0x44),       test_support::Out8(kBase + 0x105, 0x01),
      test_support::Out8(kBase + 0x107, Pattern(0)), test_support::Out8(kBase + 0x103, 0x43),
      test_support::Out16(kBase + 0x104, 0xFFFF),    test_support::Out8(kBase + 0x107, Pattern(1)),
      test_support::Out8(kBase + 0x103, 0x44),       test_support::Out8(kBase + 0x105, 0x02),
      test_support::Out8(kBase + 0x103, 0x43),       test_support::Out16(kBase + 0x104, 0x0000),
      test_support::Out8(kBase + 0x107, Pattern(2)), test_support::Out8(kBase + 0x103, 0x43),
      test_support::Out16(kBase + 0x104, 0x0001)};
  EXPECT_EQ(WritesOf(CardAccesses(recorder.Accesses(), kBase)), expected);
}

TEST_F(Upload, ZeroBytesWritesNoRegister) {
  auto recorder = fixture_.Record();
  fixture_.driver().GusUpload(machine::FarPtr{0x1234, 0x2000}, 0, 0x1000);
  EXPECT_TRUE(recorder.Accesses().empty());
}

}  // namespace
}  // namespace show::gus_test
