/*
 * Tests the module header reader: IdentifyModTag on a four-byte tag, and ReadModuleHeader in
 * memory mode on images written into emulated memory. The fixture hands the reader a ModuleFields
 * set of song name, song length, order table and sample records, pre-set with sentinel values.
 * Each test can then see what the reader wrote and what it left alone. Cases cover the pattern
 * count from the order table, 15- and 31-sample layouts, MTM detection, the loop, finetune and
 * volume rules of sample headers, and the normalised far addresses of sample data.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "show/module/module_reader.h"
#include "tests/module/mod_builder.h"

namespace show {
namespace {

using test_support::ModBuilder;

struct TagCase {
  std::string tag;
  std::optional<ModTagGeometry> expected;
};

// Known signatures fix channels and sample count, and only N.T. gives 15 samples. The generic form
// is two decimal digits followed by uppercase CH, accepted from 00 to 32.
TEST(ModTag, SignatureTagsAndTheGenericForm) {
  const std::vector<TagCase> cases = {
      {"N.T.", ModTagGeometry{4, 15}},  {"M.K.", ModTagGeometry{4, 31}},
      {"FLT4", ModTagGeometry{4, 31}},  {"6CHN", ModTagGeometry{6, 31}},
      {"FLT8", ModTagGeometry{8, 31}},  {"8CHN", ModTagGeometry{8, 31}},
      {"16CH", ModTagGeometry{16, 31}}, {"32CH", ModTagGeometry{32, 31}},
      {"12CH", ModTagGeometry{12, 31}}, {"02CH", ModTagGeometry{2, 31}},
      {"00CH", ModTagGeometry{0, 31}},  // accepted with no channels
      {"33CH", std::nullopt},           // above 32
      {"/9CH", std::nullopt},           // below "00": negative
      {"M!K!", std::nullopt},           {"12ch", std::nullopt},
  };
  for (const TagCase& c : cases) {
    std::array<std::uint8_t, 4> tag{};
    std::copy_n(c.tag.begin(), 4, tag.begin());
    EXPECT_EQ(IdentifyModTag(tag), c.expected) << c.tag;
  }
}

// The module image lies in machine memory at an odd address; the reader runs in memory mode.
class MemoryModeReader : public ::testing::Test {
 protected:
  // Offset 3 of segment 2000h, linear 20003h, off a paragraph boundary.
  static constexpr machine::FarPtr kImage{0x0003, 0x2000};

  std::optional<ModuleHeader> Read(const std::vector<std::uint8_t>& image,
                                   std::uint16_t flags = kReadSampleHeaders) {
    pc_.memory().WriteBlock(kImage.Linear(), image);
    // kModuleInMemory is always added, so the reader takes the image from memory.
    return reader_.ReadModuleHeader(flags | kModuleInMemory, kImage, 0, fields_);
  }

  machine::Machine pc_{machine::MachineConfig{}};
  FileOps files_{pc_.cpu()};
  ModuleReader reader_{pc_.cpu(), files_};
  std::array<std::uint8_t, 20> song_name_{};
  // Sentinel: a song length the reader never wrote stays AAh.
  std::uint8_t song_length_ = 0xAA;
  std::array<std::uint8_t, 128> order_table_{};
  std::array<SampleRecord, kSampleRecordCount> records_{};
  ModuleFields fields_{song_name_, song_length_, order_table_, records_};
};

TEST_F(MemoryModeReader, PatternCountComesFromEveryOrderEntry) {
  ModBuilder mod;
  // The song length is 10, but entry 100 holds 40. The pattern count is one more than the highest
  // entry in all 128, here 41, giving 41 × 4 tracks.
  mod.Name("orders").Orders({0, 1, 2}, 10).OrderEntry(100, 40);
  std::optional<ModuleHeader> header = Read(mod.Build());
  ASSERT_TRUE(header);
  EXPECT_EQ(*header, (ModuleHeader{kModuleFormatMod, 31, 41 * 4, 41, 4, 256}));
  EXPECT_EQ(song_length_, 10);
  EXPECT_EQ(order_table_[2], 2);
  EXPECT_EQ(order_table_[100], 40);
  EXPECT_EQ(std::string(song_name_.begin(), song_name_.begin() + 6), "orders");
}

TEST_F(MemoryModeReader, OrderEntry255WrapsThePatternCountButNotTheTracks) {
  ModBuilder mod;
  // Entry 255 makes the count 256, which the 8-bit field holds as 0, while the track count keeps
  // 256 × 4.
  mod.Orders({0}).OrderEntry(5, 255);
  std::optional<ModuleHeader> header = Read(mod.Build());
  ASSERT_TRUE(header);
  EXPECT_EQ(header->PatternCount, 0);
  EXPECT_EQ(header->TrackCount, 256 * 4);
}

TEST_F(MemoryModeReader, FifteenSampleModuleFillsOnlyItsRecords) {
  SampleRecord untouched;
  untouched.Length = 12345;
  // Every record starts with Length 12345, so records past the fifteenth show whether the reader
  // touched them; sample 15 of 10 words becomes 20 bytes.
  records_.fill(untouched);
  ModBuilder mod("N.T.", 4, 15);
  mod.SetSample(15, {10});
  std::optional<ModuleHeader> header = Read(mod.Build());
  ASSERT_TRUE(header);
  EXPECT_EQ(header->SampleCount, 15);
  EXPECT_EQ(header->ChannelCount, 4);
  EXPECT_EQ(records_[14].Length, 20u);
  EXPECT_EQ(records_[13], SampleRecord{});  // an empty header writes zeros
  EXPECT_EQ(records_[15], untouched);
  EXPECT_EQ(song_length_, 1);
}

TEST_F(MemoryModeReader, ModTagWinsOverMtmStart) {
  ModBuilder mod;
  // The name begins with MTM, but the builder's MOD tag still decides the format.
  mod.Name("MTM but a MOD");
  std::optional<ModuleHeader> header = Read(mod.Build());
  ASSERT_TRUE(header);
  EXPECT_EQ(header->ModuleFormat, kModuleFormatMod);
}

std::vector<std::uint8_t> MtmImage(std::string_view tag_at_1080) {
  // A 1084-byte image that starts with "MTM" and version 10h and carries the given tag at offset
  // 1080.
  std::vector<std::uint8_t> image(1084, 0);
  image[0] = 'M', image[1] = 'T', image[2] = 'M', image[3] = 0x10;
  std::string name = "an mtm song";
  std::copy(name.begin(), name.end(), image.begin() + 4);
  image[24] = 0x34, image[25] = 0x01;  // 308 tracks
  image[26] = 12;                      // last pattern saved
  image[30] = 40;                      // samples
  image[32] = 64;                      // rows per track
  std::copy_n(tag_at_1080.begin(), 4, image.begin() + 1080);
  return image;
}

TEST_F(MemoryModeReader, MtmReportsItsHeaderValuesAndLeavesTheSongAlone) {
  // 33CH is no MOD tag, so the MTM start decides. The reader reports 40 samples, 308 tracks, 12
  // patterns and no channels, writes the name, and leaves song length and records untouched.
  std::optional<ModuleHeader> header = Read(MtmImage("33CH"));
  ASSERT_TRUE(header);
  EXPECT_EQ(*header, (ModuleHeader{kModuleFormatMtm, 40, 308, 12, 0, 192}));
  EXPECT_EQ(std::string(song_name_.begin(), song_name_.begin() + 11), "an mtm song");
  EXPECT_EQ(song_length_, 0xAA);
  EXPECT_EQ(records_[0], SampleRecord{});
}

TEST_F(MemoryModeReader, UnrecognisedModuleWritesNothing) {
  std::vector<std::uint8_t> image = MtmImage("33CH");
  // With "MTX" at the start and an invalid tag, neither format matches, and the sentinels show
  // nothing was written.
  image[2] = 'X';
  song_name_.fill(0x55);
  EXPECT_FALSE(Read(image));
  EXPECT_EQ(song_name_[0], 0x55);
  EXPECT_EQ(song_length_, 0xAA);
}

struct SampleHeaderCase {
  const char* what;
  ModBuilder::Sample header;
  std::uint32_t length, loop_start, loop_end;
  std::int8_t finetune;
  std::uint8_t volume;
};

TEST_F(MemoryModeReader, SampleHeaderFields) {
  // Lengths and loops are in words and stored as bytes: a loop of 300 words from word 100 ends at
  // 800. A loop at 0 of at most one word counts as none, but the same loop at word 1 is kept as
  // 2..4, and a loop running past the sample is cut at 1000. Finetune is the low nibble as a
  // signed 4-bit value (F7h → 7, 0Fh → -1, 08h → -8), and a volume above 64 becomes 64.
  const std::vector<SampleHeaderCase> cases = {
      {"one-word loop at 0: not looped", {500, 0, 64, 0, 1}, 1000, 0, 0, 0, 64},
      {"empty loop at 0: not looped", {500, 0, 64, 0, 0}, 1000, 0, 0, 0, 64},
      {"empty loop at 100: looped", {500, 0, 64, 100, 0}, 1000, 200, 200, 0, 64},
      {"loop inside", {500, 0, 64, 100, 300}, 1000, 200, 800, 0, 64},
      {"loop past the end", {500, 0, 64, 400, 300}, 1000, 800, 1000, 0, 64},
      {"one-word loop at 1: looped", {500, 0, 64, 1, 1}, 1000, 2, 4, 0, 64},
      {"finetune F7h", {1, 0xF7, 64, 0, 1}, 2, 0, 0, 7, 64},
      {"finetune 0Fh", {1, 0x0F, 64, 0, 1}, 2, 0, 0, -1, 64},
      {"finetune 08h", {1, 0x08, 64, 0, 1}, 2, 0, 0, -8, 64},
      {"volume 80", {1, 0, 80, 0, 1}, 2, 0, 0, 0, 64},
      {"volume 63", {1, 0, 63, 0, 1}, 2, 0, 0, 0, 63},
  };
  for (const SampleHeaderCase& c : cases) {
    ModBuilder mod;
    mod.SetSample(1, c.header);
    ASSERT_TRUE(Read(mod.Build())) << c.what;
    const SampleRecord& r = records_[0];
    EXPECT_EQ(r.Length, c.length) << c.what;
    EXPECT_EQ(r.LoopStart, c.loop_start) << c.what;
    EXPECT_EQ(r.LoopEnd, c.loop_end) << c.what;
    EXPECT_EQ(r.Finetune, c.finetune) << c.what;
    EXPECT_EQ(r.Volume, c.volume) << c.what;
    EXPECT_EQ(r.SampleBits, 8) << c.what;
    EXPECT_EQ(r.BaseRate, 8363) << c.what;
  }
}

TEST_F(MemoryModeReader, DataPositionsSkipEmptySamplesAndAreNormalisedFarAddresses) {
  ModBuilder mod;
  mod.Orders({0, 1});
  mod.SetSample(1, {500}).SetSample(3, {250});
  ASSERT_TRUE(Read(mod.Build()));
  // Sample data follows the 1084-byte header and two 4-channel patterns of 1024 bytes each. Linear
  // 20003h + 3132 = 20C3Fh becomes segment 20C3h in the high word and offset Fh in the low word.
  // Sample 3 lies 1000 bytes on, because empty sample 2 takes no room.
  std::uint32_t first = kImage.Linear() + 1084 + 2 * 4 * 256;
  auto far = [](std::uint32_t linear) { return ((linear >> 4) << 16) | (linear & 0xF); };
  EXPECT_EQ(records_[0].DataPos, far(first));
  EXPECT_EQ(records_[1], SampleRecord{});
  EXPECT_EQ(records_[2].DataPos, far(first + 1000));
}

TEST_F(MemoryModeReader, WithoutTheSampleFlagNoRecordIsWritten) {
  ModBuilder mod;
  mod.SetSample(1, {500});
  // Flags 0 leave only kModuleInMemory: the header is still read, but no sample record is written.
  ASSERT_TRUE(Read(mod.Build(), 0));
  EXPECT_EQ(records_[0], SampleRecord{});
}

}  // namespace
}  // namespace show
