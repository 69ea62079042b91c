/*
 * Loads generated MOD modules into an emulated PC with a sound card and checks what the player
 * leaves behind: geometry and start values in its data, the sample layout in card memory, pattern
 * bytes in DOS memory, error codes and DOS free memory. Most tests write the module into a scratch
 * folder and call PlayerLoad, and some use PlayerMachine::LoadFromMemory. Card memory is read back
 * through CardPeek, and port traffic is captured by a BusRecorder attached before the load.
 * LargestFree is measured before and after a load, so leaked or released blocks show. The last
 * test drives FileOps directly and records each DOS read size through a hooked interrupt 21h
 * vector.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "show/module/file_ops.h"
#include "tests/player/player_machine.h"
#include "tests/support/bus_recorder.h"
#include "tests/support/gus_register_log.h"

namespace show {
namespace {

using test_support::BusRecorder;
using test_support::ModBuilder;
using test_support::PlayerMachine;
using test_support::ScratchFolder;

// Card base port: every card register the tests touch is an offset from it, and
// DecodeGusRegisterWrites is given it to pick out register writes.
constexpr std::uint16_t kPort = 0x240;

// Points the emulated DOS data directory at the scratch folder, so PlayerLoad finds files written
// there by name.
machine::MachineConfig InFolder(const ScratchFolder& folder) {
  machine::MachineConfig config;
  config.data_dir = folder.path();
  return config;
}

// Reads one byte of card memory: it selects register 43h and writes the low 16 address bits,
// selects register 44h and writes bits 16..23, then reads the data port at 107h. Tests also treat
// the absence of any 107h access as proof that nothing was uploaded.
std::uint8_t CardPeek(machine::Cpu& cpu, std::uint32_t address) {
  cpu.Out8(kPort + 0x103, 0x43);
  cpu.Out16(kPort + 0x104, static_cast<std::uint16_t>(address));
  cpu.Out8(kPort + 0x103, 0x44);
  cpu.Out8(kPort + 0x105, static_cast<std::uint8_t>(address >> 16));
  return cpu.In8(kPort + 0x107);
}

// Largest block DOS could give now, in paragraphs.
std::uint16_t LargestFree(machine::Cpu& cpu) {
  // Function 48h with BX = FFFFh asks for more than DOS can give, so the call fails and leaves the
  // size of the largest free block in BX.
  machine::Registers regs;
  regs.ax = 0x4800;
  regs.bx = 0xFFFF;
  cpu.Int(0x21, regs);
  return regs.bx;
}

// The fixture's machine reads files from its own scratch folder; LoadFile overwrites SONG.MOD on
// each call, so one test can load several modules in turn into the same player.
class FileLoad : public ::testing::Test {
 protected:
  PlayerLoadResult LoadFile(const std::vector<std::uint8_t>& bytes, std::uint16_t flags = 0,
                            std::uint32_t offset = 0) {
    folder_.Write("SONG.MOD", bytes);
    return m_.player().PlayerLoad(flags, "SONG.MOD", offset);
  }
  const PlayerData& data() { return m_.data(); }

  // Declared before m_ so it is constructed first: m_'s initialiser reads its path.
  ScratchFolder folder_;
  PlayerMachine m_{InFolder(folder_)};
};

TEST_F(FileLoad, FourChannelGeometryAndStartState) {
  BusRecorder recorder(m_.pc().bus(), m_.pc().scheduler());
  PlayerLoadResult result = LoadFile(ModBuilder().Orders({0, 1}).Build());
  ASSERT_FALSE(result.carry);
  // Four channels of 4 bytes make a 16-byte row; 64 rows make 1024 bytes or 64 paragraphs, and the
  // last row starts at 63 × 16 = 1008.
  EXPECT_EQ(data().RowBytes, 16);
  EXPECT_EQ(data().PatternParagraphs, 64);
  EXPECT_EQ(data().PatternBytes, 1024);
  EXPECT_EQ(data().RowOffset, 1008);
  EXPECT_EQ(data().OrderPosition, 0xFF);
  EXPECT_EQ(data().Speed, 6);
  EXPECT_EQ(data().SpeedCounter, 6);
  EXPECT_EQ(data().OutputRate, 44100);
  EXPECT_EQ(data().ModuleInMemoryFlag, 0);
  // A four-channel load must write no register 0Eh at all.
  for (const auto& w : test_support::DecodeGusRegisterWrites(recorder.Accesses(), kPort)) {
    EXPECT_NE(w.reg, 0x0E);
  }
  for (const ChannelState& c : data().Channels) EXPECT_EQ(c, ChannelState{});
  EXPECT_EQ(data().PanTable[0], 108);
  EXPECT_EQ(data().PanTable[5], 148);
  EXPECT_EQ(data().PanTable[31], 108);
}

struct VoicesCase {
  const char* tag;
  int channels;
  std::optional<int> active_voices;  // written to register 0Eh
  std::uint16_t rate;
  std::uint32_t pitch_constant;
};

// Up to 14 channels the load leaves register 0Eh unwritten and the rate at 44100 Hz; at 16 and 32
// channels it writes the channel count there, the rate drops and the pitch constant of a used
// sample rises. PatternBytes is 64 rows × 4 bytes × channels, e.g. 16 × 256 = 4096.
TEST(ModuleLoad, ActiveVoicesOutputRateAndPitchConstants) {
  const std::vector<VoicesCase> cases = {
      {"8CHN", 8, std::nullopt, 44100, 43692},
      {"14CH", 14, std::nullopt, 44100, 43692},
      {"16CH", 16, 16, 38587, 49932},
      {"32CH", 32, 32, 19293, 99872},
  };
  for (const VoicesCase& c : cases) {
    PlayerMachine m;
    ModBuilder mod(c.tag, c.channels);
    // Samples 1 and 3 are used and sample 2 is left empty, so record 1 shows the constant of an
    // empty sample.
    mod.SetSample(1, {100}).SetSample(3, {100});
    BusRecorder recorder(m.pc().bus(), m.pc().scheduler());
    ASSERT_FALSE(m.LoadFromMemory(mod).carry) << c.tag;
    std::optional<int> active;
    for (const auto& w : test_support::DecodeGusRegisterWrites(recorder.Accesses(), kPort)) {
      if (w.reg == 0x0E) active = w.value;
    }
    EXPECT_EQ(active, c.active_voices) << c.tag;
    EXPECT_EQ(m.data().OutputRate, c.rate) << c.tag;
    EXPECT_EQ(m.data().SampleRecords[0].PitchConstant, c.pitch_constant) << c.tag;
    EXPECT_EQ(m.data().SampleRecords[1].PitchConstant, 0u) << "empty: base rate 0";
    EXPECT_EQ(m.data().PatternBytes, c.channels * 256) << c.tag;
    if (c.active_voices) {
      // The card's own output rate is compared only where register 0Eh was written.
      EXPECT_EQ(m.pc().gus()->OutputRateHz(), c.rate) << c.tag;
    }
  }
}

TEST_F(FileLoad, SamplesBackToBackInCardMemory) {
  ModBuilder mod;
  std::vector<std::uint8_t> first(1000), third(500);
  for (std::size_t i = 0; i < first.size(); ++i) first[i] = static_cast<std::uint8_t>(i * 7);
  for (std::size_t i = 0; i < third.size(); ++i) third[i] = static_cast<std::uint8_t>(i * 3 + 1);
  // Each tuple is length in words, finetune, volume, loop start and loop length in words, then the
  // bytes; a one-word loop at 0 is no loop. Sample 1 takes 500 × 2 = 1000 bytes at 0..999, empty
  // sample 2 takes none, and sample 3 follows at 1000..1499, leaving the fill mark at 1500.
  mod.SetSample(1, {500, 0, 64, 0, 1, first}).SetSample(3, {250, 0, 64, 0, 1, third});
  PlayerLoadResult result = LoadFile(mod.Build());
  ASSERT_FALSE(result.carry);
  const auto& r = data().SampleRecords;
  EXPECT_EQ(r[0].CardStart, 0u);
  EXPECT_EQ(r[0].CardEnd, 999u);
  // 0 for an unlooped sample; the looped sample in the next test gets 8.
  EXPECT_EQ(r[0].VoiceMode, 0);
  EXPECT_EQ(r[1], SampleRecord{});
  EXPECT_EQ(r[2].CardStart, 1000u);
  EXPECT_EQ(r[2].CardLoopStart, 1000u);
  EXPECT_EQ(r[2].CardEnd, 1499u);
  EXPECT_EQ(data().CardFill, 1500u);
  EXPECT_EQ(result.CardTop, 1500u);
  machine::Cpu& cpu = m_.cpu();
  // Both ends of each sample are read back from the card to show the bytes landed at the recorded
  // addresses.
  EXPECT_EQ(CardPeek(cpu, 0), first[0]);
  EXPECT_EQ(CardPeek(cpu, 999), first[999]);
  EXPECT_EQ(CardPeek(cpu, 1000), third[0]);
  EXPECT_EQ(CardPeek(cpu, 1499), third[499]);
}

TEST_F(FileLoad, LoopedSampleKeepsItsTailInCardMemory) {
  ModBuilder mod;
  // Sample 2 is 1000 bytes looping from word 100 for 300 words: it starts at 4096 after sample 1's
  // 4096 bytes, loops from 4096 + 200 = 4296 and ends at 4096 + 800 - 1 = 4895. The 200 bytes past
  // the loop are still uploaded, so sample 3 starts at 4096 + 1000 = 5096.
  mod.SetSample(1, {2048}).SetSample(2, {500, 0, 64, 100, 300}).SetSample(3, {10});
  ASSERT_FALSE(LoadFile(mod.Build()).carry);
  const SampleRecord& looped = data().SampleRecords[1];
  EXPECT_EQ(looped.CardStart, 4096u);
  EXPECT_EQ(looped.CardLoopStart, 4296u);
  EXPECT_EQ(looped.CardEnd, 4895u);
  EXPECT_EQ(looped.VoiceMode, 8);
  EXPECT_EQ(data().SampleRecords[2].CardStart, 5096u);
}

TEST_F(FileLoad, AllSamplesEmptyUploadsNothingAndKeepsCardTop) {
  // A first load of 300 words sets the card top to 600. The second module has no samples, so the
  // recorder, attached only for it, must see no data-port access, and the top stays 600.
  ASSERT_FALSE(LoadFile(ModBuilder().SetSample(1, {300}).Build()).carry);
  EXPECT_EQ(data().CardTop, 600u);
  BusRecorder recorder(m_.pc().bus(), m_.pc().scheduler());
  PlayerLoadResult result = LoadFile(ModBuilder().Build());
  ASSERT_FALSE(result.carry);
  EXPECT_EQ(result.CardTop, 600u);
  for (const auto& a : recorder.Accesses()) EXPECT_NE(a.port, kPort + 0x107);
}

TEST_F(FileLoad, ModuleAtAnOffsetInsideAFile) {
  ModBuilder mod;
  mod.SetSample(1, {50}).Cell(0, 0, 0, 1, 428);
  // 3000 filler bytes come first; kLoadAtOffset with offset 3000 makes the loader start reading
  // there.
  std::vector<std::uint8_t> bytes(3000, 0x4D);
  std::vector<std::uint8_t> module = mod.Build();
  bytes.insert(bytes.end(), module.begin(), module.end());
  ASSERT_FALSE(LoadFile(bytes, kLoadAtOffset, 3000).carry);
  // 50 words become a Length of 100 bytes.
  EXPECT_EQ(data().SampleRecords[0].Length, 100u);
  EXPECT_EQ(CardPeek(m_.cpu(), 99), 99);
  // Offset 1 of the first cell holds the low byte of period 428 = 1ACh, so ACh there shows the
  // patterns were read from 3000 bytes in.
  EXPECT_EQ(m_.pc().memory().Read8(machine::FarPtr{1, data().PatternSegment}), 0xAC);
  // Without the flag the offset is ignored, and the junk before the module is no module.
  EXPECT_EQ(LoadFile(bytes, 0, 3000).error, kLoadNotRecognised);
}

TEST_F(FileLoad, FileCutInsideTheSamplesFailsWithError2AfterTheSamplesBeforeIt) {
  ModBuilder mod;
  mod.SetSample(1, {100}).SetSample(2, {100}).SetSample(3, {100});
  std::vector<std::uint8_t> bytes = mod.Build();
  // Three 200-byte samples are cut 300 bytes into the sample data: sample 1 is whole and sample 2
  // stops halfway.
  bytes.resize(mod.SampleDataOffset() + 300);
  std::uint16_t free_before = LargestFree(m_.cpu());
  PlayerLoadResult result = LoadFile(bytes);
  EXPECT_TRUE(result.carry);
  EXPECT_EQ(result.error, kLoadShortSample);
  // Sample 1 was uploaded before the short read of sample 2 failed, so its card range 0..199 and
  // its last byte remain.
  EXPECT_EQ(data().SampleRecords[0].CardEnd, 199u);
  EXPECT_EQ(CardPeek(m_.cpu(), 199), 199);
  EXPECT_EQ(LargestFree(m_.cpu()), free_before) << "sample buffer released";
}

TEST_F(FileLoad, UnrecognisedOrMissingFileIsError1WithNothingAllocated) {
  std::uint16_t free_before = LargestFree(m_.cpu());
  // 4000 spaces carry no recognised tag, so the load fails without taking a block.
  std::vector<std::uint8_t> junk(4000, 0x20);
  PlayerLoadResult result = LoadFile(junk);
  EXPECT_EQ(result.error, kLoadNotRecognised);
  EXPECT_TRUE(result.carry);
  EXPECT_EQ(m_.player().PlayerLoad(0, "NOSUCH.MOD").error, kLoadNotRecognised);
  EXPECT_EQ(LargestFree(m_.cpu()), free_before);
  // The name buffer keeps the last name asked for, even when the open failed.
  EXPECT_EQ(std::string(data().FileNameBuffer.begin(), data().FileNameBuffer.begin() + 10),
            std::string("NOSUCH.MOD"));
}

TEST_F(FileLoad, RefusedBlocksAreError17) {
  // Leave room for the header buffer only: the sample buffer is refused.
  auto hog = DosAllocate(m_.cpu(), static_cast<std::uint16_t>(LargestFree(m_.cpu()) - 100));
  // The hog block plus its MCB paragraph leave a free block of 100 - 1 = 99 paragraphs.
  ASSERT_TRUE(hog);
  ModBuilder mod;
  // A 4096-byte sample is more than the remaining block can buffer, so the load fails after the
  // header values were stored.
  mod.SetSample(1, {2048});
  PlayerLoadResult result = LoadFile(mod.Build());
  EXPECT_EQ(result.error, kLoadNoMemory);
  EXPECT_EQ(data().SampleCount, 31);  // the module values are stored
  // Room for the sample buffer, not for ten patterns: every sample is uploaded first.
  ModBuilder patterns;
  // Ten patterns need 10 × 64 = 640 paragraphs. A 64-byte sample starting 9, 8, 7 fits, and card
  // byte 0 reading 9 shows it was uploaded before the pattern block was refused.
  patterns.Orders({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}).SetSample(1, {32, 0, 64, 0, 1, {9, 8, 7}});
  result = LoadFile(patterns.Build());
  EXPECT_EQ(result.error, kLoadNoMemory);
  EXPECT_EQ(CardPeek(m_.cpu(), 0), 9);
  EXPECT_EQ(LargestFree(m_.cpu()), 99);  // all that the hog left, the rest released
}

TEST_F(FileLoad, PlayerFreeReleasesThePatternBlock) {
  std::uint16_t free_before = LargestFree(m_.cpu());
  // Three patterns take 3 × 64 = 192 paragraphs.
  ASSERT_FALSE(LoadFile(ModBuilder().Orders({0, 1, 2}).Build()).carry);
  EXPECT_EQ(LargestFree(m_.cpu()), free_before - 3 * 64 - 1);  // the block and its MCB
  PlayerFreeResult freed = m_.player().PlayerFree();
  EXPECT_FALSE(freed.carry);
  EXPECT_EQ(LargestFree(m_.cpu()), free_before);
}

TEST_F(FileLoad, PatternsTheFileDoesNotHaveReadAsEmptyRows) {
  machine::Cpu& cpu = m_.cpu();
  // Fills 200 paragraphs with CCh and frees them, so a pattern block reusing them shows any byte
  // the load did not clear.
  auto stale = DosAllocate(cpu, 200);
  ASSERT_TRUE(stale);
  m_.pc().memory().Fill(machine::FarPtr{0, *stale}.Linear(), 200 * 16, 0xCC);
  ASSERT_TRUE(DosFree(cpu, *stale));
  ModBuilder mod;
  // The cell of pattern 1, row 63, channel 3 would sit at 1024 + 63 × 16 + 12 = 2044, inside the
  // part cut away below.
  mod.Orders({0, 1}).Cell(0, 0, 0, 0, 428).Cell(1, 63, 3, 0, 428);
  std::vector<std::uint8_t> bytes = mod.Build();
  // Keeps the 1084-byte header, all of pattern 0 and 100 bytes of pattern 1. The load still
  // succeeds, and bytes 1124..2047 of the pattern block must read 0, not CCh.
  bytes.resize(1084 + 1024 + 100);
  ASSERT_FALSE(LoadFile(bytes).carry);
  std::uint32_t patterns = machine::FarPtr{0, data().PatternSegment}.Linear();
  EXPECT_EQ(m_.pc().memory().Read8(patterns + 1), 0xAC);  // 428 = 1ACh
  for (std::uint32_t i = 1024 + 100; i < 2048; ++i) {
    ASSERT_EQ(m_.pc().memory().Read8(patterns + i), 0) << i;
  }
}

// Samples that need more memory than the card has are refused before any byte is uploaded:
// written on, the card's addresses would wrap and later samples overwrite earlier ones.
struct CardFitCase {
  std::uint32_t card_kb;
  std::vector<std::uint16_t> sample_words;
  bool fits;
};

TEST(ModuleLoad, SamplesMustFitTheCardsMemory) {
  const std::vector<CardFitCase> cases = {
      {256, {65535, 65535, 2}, true},   // exactly 256 KB
      {256, {65535, 65535, 3}, false},  // two bytes more
      {512, {65535, 65535, 3}, true},
      {1024, std::vector<std::uint16_t>(31, 65535), false},  // about 4 MB
  };
  for (const CardFitCase& c : cases) {
    ScratchFolder folder;
    machine::MachineConfig config = InFolder(folder);
    // Sample lengths are in words, so the byte count is twice their sum: 2 × 65535 × 2 + 2 × 2 =
    // 262144, exactly 256 KB, while 3 words give 262146. 31 full-length samples need 4,063,170
    // bytes.
    config.ultrasound->memory_kb = c.card_kb;
    PlayerMachine m(config);
    ModBuilder mod;
    std::uint32_t bytes = 0;
    for (std::size_t i = 0; i < c.sample_words.size(); ++i) {
      mod.SetSample(static_cast<int>(i) + 1, {c.sample_words[i]});
      bytes += 2u * c.sample_words[i];
    }
    folder.Write("SONG.MOD", mod.Build());
    std::uint16_t free_before = LargestFree(m.cpu());
    BusRecorder recorder(m.pc().bus(), m.pc().scheduler());
    PlayerLoadResult result = m.player().PlayerLoad(0, "SONG.MOD");
    EXPECT_EQ(SampleBytesNeeded(m.data()), bytes);
    if (c.fits) {
      EXPECT_FALSE(result.carry) << c.card_kb << " KB, " << bytes << " bytes";
      EXPECT_EQ(result.CardTop, bytes);
      continue;
    }
    EXPECT_TRUE(result.carry);
    EXPECT_EQ(result.error, kLoadCardTooSmall) << c.card_kb << " KB, " << bytes << " bytes";
    // On refusal the card's data port was never touched, and DOS memory is back where it was.
    for (const auto& a : recorder.Accesses()) ASSERT_NE(a.port, kPort + 0x107);
    EXPECT_EQ(LargestFree(m.cpu()), free_before);
  }
}

// Order entry 255 wraps the 8-bit pattern count to 0; the load still reads all 256 patterns
// (or refuses them when they do not fit in DOS memory).
TEST(ModuleLoad, OrderEntry255LoadsTwoHundredFiftySixPatterns) {
  PlayerMachine m;
  ModBuilder four;
  // Pattern 255's first cell gets period 321h; its low byte 21h is read back from offset 1 of the
  // 256th pattern, 255 × 64 paragraphs above the pattern segment.
  four.Orders({255, 0}).Cell(255, 0, 0, 0, 0x321);
  ASSERT_FALSE(m.LoadFromMemory(four).carry);
  EXPECT_EQ(m.data().PatternCount, 0);
  EXPECT_EQ(m.data().TrackCount, 256 * 4);
  machine::FarPtr last{1, static_cast<std::uint16_t>(m.data().PatternSegment + 255 * 64)};
  EXPECT_EQ(m.pc().memory().Read8(last), 0x21);

  ScratchFolder folder;
  // 32 channels make each pattern 8192 bytes, or 512 paragraphs, so 256 of them need 131072
  // paragraphs, more than DOS memory.
  folder.Write("SONG.MOD", ModBuilder("32CH", 32).Orders({255}).Build());
  PlayerMachine wide(InFolder(folder));
  EXPECT_EQ(wide.player().PlayerLoad(0, "SONG.MOD").error, kLoadNoMemory);
}

TEST(ModuleLoad, MemoryModeMovesThePatternsDownAndFreesNothing) {
  PlayerMachine m;
  ModBuilder mod;
  mod.Orders({0, 1}).Cell(0, 0, 0, 0, 0x123).SetSample(1, {8});
  std::uint16_t free_before = LargestFree(m.cpu());
  PlayerLoadResult result = m.LoadFromMemory(mod);
  ASSERT_FALSE(result.carry);
  // Two patterns of 64 paragraphs.
  EXPECT_EQ(result.PatternParagraphsTotal, 128);
  EXPECT_EQ(m.data().ModuleInMemoryFlag, 1);
  std::uint16_t image = m.data().ModuleAddress.segment;
  // The patterns are placed at the start of the image's own segment, so the low byte 23h of period
  // 123h sits at offset 1 there.
  EXPECT_EQ(m.data().PatternSegment, image);
  EXPECT_EQ(m.pc().memory().Read8(machine::FarPtr{1, image}), 0x23);
  std::uint16_t free_after = LargestFree(m.cpu());
  EXPECT_FALSE(m.player().PlayerFree().carry);
  // In memory mode PlayerFree releases no block, so the largest free block does not change.
  EXPECT_EQ(LargestFree(m.cpu()), free_after);
  EXPECT_LT(free_after, free_before);  // the image's own block stays the caller's
}

// FileRead asks DOS for 32 KB pieces and the remainder, and stops at a short piece.
struct ReadCase {
  std::uint32_t file_bytes, count;
  std::vector<std::uint16_t> requests;
  std::uint32_t left;
};

TEST(FileOps, ReadsInPiecesOf32KB) {
  const std::vector<ReadCase> cases = {
      {100000, 1000, {1000}, 0},
      {100000, 65536, {32768, 32768}, 0},
      {100000, 70000, {32768, 32768, 4464}, 0},
      {40000, 65536, {32768, 32768}, 25536},
      {20000, 65536, {32768}, 45536},
      {500, 1000, {1000}, 500},
  };
  // 70000 bytes split as 32768 + 32768 + 4464. With a 40000-byte file the second piece returns
  // only 7232 bytes, reading stops, and 65536 - 40000 = 25536 are left; with 20000 bytes the first
  // piece is already short.
  for (const ReadCase& c : cases) {
    ScratchFolder folder;
    folder.Write("DATA.BIN", std::vector<std::uint8_t>(c.file_bytes, 0x5A));
    PlayerMachine m(InFolder(folder));
    machine::Cpu& cpu = m.cpu();
    std::vector<std::uint16_t> requests;
    machine::FarPtr dos = cpu.ReadVector(0x21);
    // Records CX of every read call (AH = 3Fh), then passes the call on to the saved DOS vector.
    cpu.WriteVector(0x21, cpu.RegisterHandler("recorder", [&](machine::Registers& regs) {
      if (regs.ah() == 0x3F) requests.push_back(regs.cx);
      cpu.CallFar(dos, regs);
    }));
    // The ASCIIZ name is placed in the PSP at offset 80h.
    machine::FarPtr name{0x80, m.psp()};
    m.pc().memory().WriteBlock(
        name.Linear(), std::vector<std::uint8_t>{'D', 'A', 'T', 'A', '.', 'B', 'I', 'N', 0});
    FileOps files(cpu);
    auto handle = files.FileOpen(name);
    ASSERT_TRUE(handle);
    auto block = DosAllocate(cpu, 0x1200);
    ASSERT_TRUE(block);
    auto left = files.FileRead(*handle, machine::FarPtr{0x1234, *block}, c.count);
    ASSERT_TRUE(left);
    // The returned value is the count of bytes not read.
    EXPECT_EQ(*left, c.left) << c.file_bytes << " " << c.count;
    EXPECT_EQ(requests, c.requests) << c.file_bytes << " " << c.count;
    EXPECT_TRUE(files.FileClose(*handle));
  }
}

}  // namespace
}  // namespace show
