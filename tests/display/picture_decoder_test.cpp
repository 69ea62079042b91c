#include "show/display/picture_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "machine/machine.h"
#include "tools/picture_pack/packed_picture_encoder.h"

namespace show {
namespace {

using machine::FarPtr;

// A record in conventional memory and a destination block behind it, each its own segment.
class DecoderTest : public ::testing::Test {
 protected:
  static constexpr FarPtr kRecord{0, 0x2000};
  static constexpr FarPtr kDestination{0, 0x4000};

  void SetUp() override { pc_.memory().Fill(0x20000, 0x40000, 0xEE); }

  std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& record,
                                   std::uint32_t room = 0x10000, std::size_t look = 0) {
    pc_.memory().Fill(kDestination.Linear(), 0x10000, 0xEE);
    pc_.memory().WriteBlock(kRecord.Linear(), record);
    decoder_.Decode(kRecord, kDestination, room);
    std::vector<std::uint8_t> out(look != 0 ? look : decoder_.written());
    pc_.memory().ReadBlock(kDestination.Linear(), out);
    return out;
  }

  // Codes of one width, most significant bit first, after the 16-bit length.
  static std::vector<std::uint8_t> Record(std::uint16_t length,
                                          const std::vector<std::pair<int, int>>& codes) {
    std::vector<std::uint8_t> record = {static_cast<std::uint8_t>(length),
                                        static_cast<std::uint8_t>(length >> 8)};
    std::size_t bits = 0;
    for (auto [code, width] : codes) {
      for (int bit = width - 1; bit >= 0; --bit, ++bits) {
        if (bits % 8 == 0) record.push_back(0);
        if ((code >> bit) & 1) record.back() |= static_cast<std::uint8_t>(0x80 >> (bits % 8));
      }
    }
    record.push_back(0);
    return record;
  }

  machine::Machine pc_{{}};
  PictureDecoder decoder_{pc_.cpu()};
};

TEST_F(DecoderTest, SevenByteRecordGivesFourBytes) {
  const std::vector<std::uint8_t> record = {0x04, 0x00, 0x20, 0x90, 0xA0, 0x00, 0x00};
  EXPECT_EQ(Decode(record), (std::vector<std::uint8_t>{65, 66, 65, 66}));
  EXPECT_EQ(decoder_.highest_entry(), 258);  // the trailing code made entry 258
  EXPECT_FALSE(decoder_.stopped_invalid());

  // With N = 3 the last string is still written whole.
  std::vector<std::uint8_t> three = record;
  three[0] = 3;
  EXPECT_EQ(Decode(three, 0x10000, 5), (std::vector<std::uint8_t>{65, 66, 65, 66, 0xEE}));
}

TEST_F(DecoderTest, CodeNamingTheEntryBeingMadeIsPreviousStringPlusItsFirstByte) {
  // 'a', 256 (= "a" + 'a', made by this very code), 257 (= "aa" + 'a'), trailing 0.
  EXPECT_EQ(Decode(Record(6, {{97, 9}, {256, 9}, {257, 9}, {0, 9}})),
            (std::vector<std::uint8_t>{97, 97, 97, 97, 97, 97}));
}

TEST_F(DecoderTest, EscapeOnlyWidens) {
  // 'x', escape, then 10-bit codes: 'y', trailing 0. No string and no entry for the escape.
  EXPECT_EQ(Decode(Record(2, {{120, 9}, {511, 9}, {121, 10}, {0, 10}})),
            (std::vector<std::uint8_t>{120, 121}));
  EXPECT_EQ(decoder_.width(), 10);
  EXPECT_EQ(decoder_.highest_entry(), 257);  // two entries: one per code after the first
}

// Drives the numbering to its ends with a stream of literals only: every code after the
// first makes one entry.
std::vector<std::pair<int, int>> Literals(int count, int escape_after) {
  std::vector<std::pair<int, int>> codes;
  int width = 9;
  for (int i = 0; i < count; ++i) {
    if (i == escape_after) {
      codes.push_back({(1 << width) - 1, width});
      ++width;
    }
    codes.push_back({i % 251, width});
  }
  return codes;
}

TEST_F(DecoderTest, EscapeWhenHighestIsAllOnesMinusOneSkipsThatNumber) {
  // 256 codes make entries 256..510 (255 codes after the first); then the escape comes with
  // the highest entry at 510 = 2^9 - 2, so 511 counts as used and the next entry is 512.
  std::vector<std::pair<int, int>> codes = Literals(256, 256);
  codes.push_back({511, 9});
  codes.push_back({512, 10});  // names the entry being made: 512
  codes.push_back({0, 10});
  std::vector<std::uint8_t> out = Decode(Record(258, codes));
  EXPECT_FALSE(decoder_.stopped_invalid());
  ASSERT_EQ(out.size(), 258u);
  // Code 512 = the previous string (255 % 251 = 4) plus its first byte.
  EXPECT_EQ(out[256], 4);
  EXPECT_EQ(out[257], 4);
  EXPECT_EQ(decoder_.highest_entry(), 513);
}

TEST_F(DecoderTest, FullDictionaryMakesNoMoreEntries) {
  // Literal codes only, each widening exactly when the highest entry reaches 2^w - 2.
  std::vector<std::pair<int, int>> codes;
  int width = 9, highest = 255;
  for (int i = 0; i < 5000; ++i) {
    if (i > 0) {
      // The decoder gives out an entry for this code at this width.
      if (highest < 4095 && ++highest == (1 << width) - 1 && highest != 4095) ++highest;
    }
    codes.push_back({i % 256, width});
    if (highest == (1 << width) - 2 && width < 12) {
      codes.push_back({(1 << width) - 1, width});
      highest = (1 << width) - 1;
      ++width;
    }
  }
  // The last code written is the trailing one; the record holds one byte per code before it.
  std::vector<std::uint8_t> out = Decode(Record(4999, codes));
  EXPECT_FALSE(decoder_.stopped_invalid());
  ASSERT_EQ(out.size(), 4999u);
  for (int i = 0; i < 4999; ++i) ASSERT_EQ(out[i], i % 256) << i;
  EXPECT_EQ(decoder_.highest_entry(), 4095);
  EXPECT_EQ(decoder_.width(), 12);
}

TEST_F(DecoderTest, CodesAboveTheEntryBeingMadeStopWithinTheDestination) {
  // Code 258 while the highest entry is 256: invalid. Only the string before it may appear.
  std::vector<std::uint8_t> out =
      Decode(Record(10, {{65, 9}, {66, 9}, {258, 9}, {0, 9}}), 0x10000, 4);
  EXPECT_TRUE(decoder_.stopped_invalid());
  EXPECT_EQ(out, (std::vector<std::uint8_t>{65, 0xEE, 0xEE, 0xEE}));
}

TEST_F(DecoderTest, FirstCodeMustBeAByte) {
  Decode(Record(4, {{256, 9}, {0, 9}}));
  EXPECT_TRUE(decoder_.stopped_invalid());
  EXPECT_EQ(decoder_.written(), 0);
}

TEST_F(DecoderTest, StringLongerThanTheRoomLeftIsNotWritten) {
  const std::vector<std::uint8_t> record = {0x04, 0x00, 0x20, 0x90, 0xA0, 0x00, 0x00};
  // Room for three bytes: 65, 66 fit, then the string "65 66" of entry 256 does not.
  std::vector<std::uint8_t> out = Decode(record, 3, 5);
  EXPECT_TRUE(decoder_.stopped_invalid());
  EXPECT_EQ(out, (std::vector<std::uint8_t>{65, 66, 0xEE, 0xEE, 0xEE}));
}

TEST_F(DecoderTest, RandomStreamsNeverWriteOutsideTheirRoom) {
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> record(2 + random() % 600);
    for (auto& byte : record) byte = static_cast<std::uint8_t>(random());
    // Mostly small codes so that streams get far before they fail.
    for (std::size_t i = 2; i < record.size(); ++i)
      if (random() % 3 != 0) record[i] &= 0x3F;
    const auto room = static_cast<std::uint32_t>(1 + random() % 2000);
    pc_.memory().Fill(kDestination.Linear(), 0x10000, 0xEE);
    pc_.memory().WriteBlock(kRecord.Linear(), record);
    decoder_.Decode(kRecord, kDestination, room);
    std::vector<std::uint8_t> after(0x10000 - room);
    pc_.memory().ReadBlock(kDestination.Linear() + room, after);
    for (std::uint8_t byte : after) ASSERT_EQ(byte, 0xEE) << "round " << round;
  }
}

TEST_F(DecoderTest, DestinationOffsetWrapsInsideItsSegment) {
  // A destination at offset FFFEh: the third byte goes to offset 0 of the same segment.
  const std::vector<std::uint8_t> record = {0x04, 0x00, 0x20, 0x90, 0xA0, 0x00, 0x00};
  pc_.memory().WriteBlock(kRecord.Linear(), record);
  decoder_.Decode(kRecord, {0xFFFE, 0x4000}, 0x10000);
  EXPECT_EQ(pc_.memory().Read8(FarPtr{0xFFFE, 0x4000}), 65);
  EXPECT_EQ(pc_.memory().Read8(FarPtr{0xFFFF, 0x4000}), 66);
  EXPECT_EQ(pc_.memory().Read8(FarPtr{0x0000, 0x4000}), 65);
  EXPECT_EQ(pc_.memory().Read8(FarPtr{0x0001, 0x4000}), 66);
  EXPECT_EQ(pc_.memory().Read8(0x50000), 0xEE);
}

// --- our encoder against the decoder ---

TEST_F(DecoderTest, EncodeDecodeRoundTrips) {
  std::mt19937 random(99);
  std::vector<std::vector<std::uint8_t>> inputs = {
      {7}, {1, 2}, std::vector<std::uint8_t>(65535, 0)};
  // Random bytes (no matches to speak of), few-symbol runs (long strings), a gradient.
  for (std::size_t size : {100u, 5000u, 40000u}) {
    std::vector<std::uint8_t> noise(size), runs(size), ramp(size);
    for (std::size_t i = 0; i < size; ++i) {
      noise[i] = static_cast<std::uint8_t>(random());
      runs[i] = static_cast<std::uint8_t>(random() % 4 == 0 ? random() % 3 : (i / 37) % 5);
      ramp[i] = static_cast<std::uint8_t>((i % 320) / 21 + (i / 320) % 3);
    }
    inputs.push_back(noise);
    inputs.push_back(runs);
    inputs.push_back(ramp);
  }
  for (const auto& input : inputs) {
    const std::vector<std::uint8_t> record = picture_pack::PackPicture(input);
    ASSERT_LE(record.size(), 0x10000u);  // the source offset wraps at 64 KB too
    std::vector<std::uint8_t> out = Decode(record, 0x10000, input.size() + 1);
    ASSERT_FALSE(decoder_.stopped_invalid()) << input.size();
    ASSERT_EQ(decoder_.written(), static_cast<std::uint16_t>(input.size()));
    EXPECT_EQ(out.back(), 0xEE);  // nothing past N
    out.pop_back();
    ASSERT_EQ(out, input) << "size " << input.size();
  }
}

TEST(PackPicture, EscapesComeRightBeforeTheFirstCodeThatNeedsThem) {
  // "abab..." repeated makes ever longer strings; check the stream by re-reading its widths.
  std::vector<std::uint8_t> input(20000);
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<std::uint8_t>(i * 7 % 13);
  const std::vector<std::uint8_t> record = picture_pack::PackPicture(input);
  // Walk the codes: every escape must be followed by a code >= the old all-ones value.
  std::size_t bit = 16;
  auto read = [&](int width) {
    int code = 0;
    for (int i = 0; i < width; ++i, ++bit)
      code = (code << 1) | ((record[bit / 8] >> (7 - bit % 8)) & 1);
    return code;
  };
  int width = 9, escapes = 0;
  while (bit + width <= (record.size() - 1) * 8 && width <= 12) {
    const int code = read(width);
    if (code == (1 << width) - 1) {
      ++escapes;
      const int next = read(width + 1);
      EXPECT_GE(next, (1 << width) - 1);
      bit -= width + 1;
      ++width;
    }
  }
  EXPECT_GE(escapes, 1);
}

TEST(PackPicture, RefusesEmptyAndOversizedInput) {
  EXPECT_THROW(picture_pack::PackPicture({}), std::invalid_argument);
  std::vector<std::uint8_t> big(65536);
  EXPECT_THROW(picture_pack::PackPicture(big), std::invalid_argument);
}

}  // namespace
}  // namespace show
