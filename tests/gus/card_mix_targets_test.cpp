// The mixer's vector forms against its one-update-at-a-time reference: the same sums and the
// same voice afterwards, bit for bit, on voices that take every path of the inner loop (slow
// and fast pitches, both directions, loops, rollover across the end of memory and across the
// 16-bit word boundary, volume ramps, silence).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "machine/gus/card_memory.h"
#include "machine/gus/mixer.h"

namespace machine::gus_test {
namespace {

using gus::MixTarget;
using gus::Voice;

// Register values of one voice; addresses are card addresses (16-bit voices: word addresses).
struct VoiceCase {
  const char* what;
  std::uint8_t control;
  std::uint16_t frequency;
  std::uint32_t loop_start;
  std::uint32_t end;
  std::uint32_t position;
  std::uint16_t position_fraction = 0;
  std::uint16_t volume = 0xE000;
  std::uint8_t pan = 5;
  std::uint8_t ramp_control = 0x03;  // stopped
  std::uint8_t ramp_rate = 0;
  std::uint8_t ramp_start = 0;
  std::uint8_t ramp_end = 0;
};

constexpr std::uint8_t kLoop = 0x08, kBidi = 0x10, kBackward = 0x40, kWide = 0x04;
constexpr std::uint8_t kRollover = 0x04;

const VoiceCase kCases[] = {
    {"one point per update, looping", kLoop, 0x0400, 0x10000, 0x12000, 0x10000},
    {"slow, playing to its end", 0, 0x0066, 0x20000, 0x20100, 0x20000, 0x1FF},
    {"between one and two points per update", kLoop, 0x0A00, 0x30000, 0x34000, 0x30100},
    {"two to three points per update", kLoop, 0x1500, 0x30000, 0x38000, 0x30100},
    {"the fastest pitch", kLoop, 0xFFFE, 0x40000, 0x60000, 0x40000},
    {"bidirectional loop", kLoop | kBidi, 0x0333, 0x50000, 0x50100, 0x50080},
    {"backwards, looping", kLoop | kBackward, 0x0777, 0x50000, 0x51000, 0x50FFF, 0x100},
    {"rolling over the end of memory", 0, 0x0500, 0xF0000, 0xFFFF8, 0xFFF00, 0, 0xE000, 5,
     0x03 | kRollover},
    {"backwards, rolling over address 0", kBackward, 0x0500, 0x00008, 0x00100, 0x00080, 0, 0xE000,
     5, 0x03 | kRollover},
    {"16-bit, looping in bank 1", kWide | kLoop, 0x0400, 0x40000, 0x41000, 0x40000},
    {"16-bit, rolling over the word boundary", kWide, 0x0900, 0x1FF00, 0x1FFF0, 0x1FF80, 0, 0xE000,
     5, 0x03 | kRollover},
    {"16-bit, fast and bidirectional", kWide | kLoop | kBidi, 0x1200, 0x80000, 0x80400, 0x80200},
    {"16-bit at the top of memory", kWide, 0x0300, 0xFFE00, 0xFFFFF, 0xFFF00, 0, 0xE000, 5,
     0x03 | kRollover},
    {"volume ramp every update", kLoop, 0x0300, 0x10000, 0x10800, 0x10000, 0, 0x4000, 0,
     0x00 | kLoop | kBidi, 0x3F, 0x40, 0xF0},
    {"volume ramp every 8 updates", kLoop, 0x0200, 0x10000, 0x10800, 0x10000, 0, 0x8000, 15, 0x00,
     0x45, 0x30, 0xE0},
    {"standing still", kLoop, 0x0000, 0x10000, 0x10800, 0x10400, 0x123},
    {"silent but moving", 0, 0x0800, 0x10000, 0x10800, 0x10000, 0, 0x0000},
    {"full volume, hard left", kLoop, 0x0401, 0x10000, 0x10800, 0x10000, 0, 0xFFF0, 0},
};

Voice MakeVoice(const VoiceCase& c) {
  Voice voice;
  voice.Reset();
  // High word: address bits 19-7; low word: bits 6-0 in bits 15-9.
  auto address = [](std::uint32_t a) {
    return std::pair(static_cast<std::uint16_t>((a >> 7) & 0x1FFF),
                     static_cast<std::uint16_t>((a & 0x7F) << 9));
  };
  auto [start_high, start_low] = address(c.loop_start);
  auto [end_high, end_low] = address(c.end);
  auto [pos_high, pos_low] = address(c.position);
  voice.Write(0x01, c.frequency);
  voice.Write(0x02, start_high);
  voice.Write(0x03, start_low);
  voice.Write(0x04, end_high);
  voice.Write(0x05, end_low);
  voice.Write(0x0A, pos_high);
  voice.Write(0x0B, static_cast<std::uint16_t>(pos_low | c.position_fraction));
  voice.Write(0x09, c.volume);
  voice.Write(0x0C, c.pan);
  voice.Write(0x06, c.ramp_rate);
  voice.Write(0x07, c.ramp_start);
  voice.Write(0x08, c.ramp_end);
  voice.Write(0x0D, c.ramp_control);
  voice.Write(0x00, c.control);
  return voice;
}

struct Mixed {
  std::vector<double> left;
  std::vector<double> right;
  Voice voice;
};

// 3000 updates in chunks of uneven sizes (whole groups, partial groups, single updates), into
// sums that already hold something.
Mixed Mix(const VoiceCase& c, const std::vector<std::uint8_t>& memory, MixTarget target) {
  constexpr int kUpdates = 3000;
  Mixed mixed{std::vector<double>(kUpdates, 1 << 20), std::vector<double>(kUpdates, -3.0),
              MakeVoice(c)};
  const int chunks[] = {1, 7, 8, 9, 16, 255, 256, 300, 513};
  int done = 0;
  for (int k = 0; done < kUpdates; ++k) {
    int count = std::min(chunks[k % std::size(chunks)], kUpdates - done);
    gus::MixVoice(mixed.voice,
                  {memory.data(), mixed.left.data() + done, mixed.right.data() + done, target},
                  count);
    done += count;
  }
  return mixed;
}

void ExpectSame(const Mixed& reference, const Mixed& mixed) {
  for (std::size_t i = 0; i < reference.left.size(); ++i) {
    ASSERT_EQ(reference.left[i], mixed.left[i]) << "left sum " << i;
    ASSERT_EQ(reference.right[i], mixed.right[i]) << "right sum " << i;
  }
  EXPECT_EQ(reference.voice.position, mixed.voice.position);
  EXPECT_EQ(reference.voice.control, mixed.voice.control);
  EXPECT_EQ(reference.voice.volume, mixed.voice.volume);
  EXPECT_EQ(reference.voice.ramp_control, mixed.voice.ramp_control);
  EXPECT_EQ(reference.voice.ramp_updates, mixed.voice.ramp_updates);
}

// Card memory full of noise, so every point differs from its neighbours.
std::vector<std::uint8_t> NoisyMemory() {
  std::vector<std::uint8_t> memory(gus::CardMemory::kSize);
  std::mt19937 random(2024);
  for (std::uint8_t& byte : memory) byte = static_cast<std::uint8_t>(random());
  return memory;
}

void ExpectTargetMatchesTheReference(MixTarget target) {
  if (!gus::MixTargetAvailable(target)) GTEST_SKIP() << "this CPU lacks the instruction set";
  const std::vector<std::uint8_t> memory = NoisyMemory();
  for (const VoiceCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Mixed reference = Mix(c, memory, MixTarget::kScalar);
    ExpectSame(reference, Mix(c, memory, target));
  }
}

TEST(MixTargets, Sse2GivesTheReferenceBits) {
  ExpectTargetMatchesTheReference(MixTarget::kSse2);
}

TEST(MixTargets, Avx2GivesTheReferenceBits) {
  ExpectTargetMatchesTheReference(MixTarget::kAvx2);
}

TEST(MixTargets, TheCasesReachTheirPaths) {
  // The table must keep doing what its names say, or the comparison above proves little.
  const std::vector<std::uint8_t> memory = NoisyMemory();
  for (const VoiceCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Mixed mixed = Mix(c, memory, MixTarget::kScalar);
    bool silent = c.volume == 0 && c.ramp_control == 0x03;
    bool heard = false;
    for (double sum : mixed.left) heard |= sum != (1 << 20);
    for (double sum : mixed.right) heard |= sum != -3.0;
    EXPECT_NE(heard, silent);
    if (c.frequency != 0) {
      EXPECT_NE(mixed.voice.position, MakeVoice(c).position);
    }
  }
}

}  // namespace
}  // namespace machine::gus_test
