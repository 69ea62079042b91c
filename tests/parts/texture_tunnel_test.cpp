#include "show/parts/texture_tunnel/texture_tunnel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "card_left_screen.h"
#include "dac_uploads.h"
#include "machine/machine.h"
#include "retrace_watch.h"
#include "show/parts/texture_tunnel/tunnel_drawing.h"
#include "texture_tunnel/tunnel_table_data.h"
#include "texture_tunnel/tunnel_texture_data.h"

namespace show {
namespace {

constexpr std::uint16_t kMapSegment = 0x2000;

int ByteDistance(int a, int b) {
  const int d = std::abs(a - b) % 256;
  return std::min(d, 256 - d);
}

// The texture pixel the mirrored map holds at a 16-bit map offset.
std::uint8_t MapPixel(std::uint16_t map_offset) {
  const auto mirror = [](int v) { return v < 128 ? v : 255 - v; };
  return data::kTunnelTexturePixels[mirror(map_offset >> 8) * 128 + mirror(map_offset & 0xFF)];
}

// A page as a frame with `offset` leaves it: plane p of byte i from word p / 2 of entry i.
bool PageHoldsFrame(const machine::VideoMemory& video, std::uint16_t page_byte,
                    std::uint16_t offset) {
  for (std::uint32_t i = 0; i < kTunnelEntries; ++i) {
    for (int plane = 0; plane < 4; ++plane) {
      const std::uint16_t word = data::kTunnelTable[2 * i + plane / 2];
      const std::uint8_t expected =
          word == 0 ? 0 : MapPixel(static_cast<std::uint16_t>(word + offset));
      if (video.PlaneByte(plane, static_cast<std::uint16_t>(page_byte + i)) != expected)
        return false;
    }
  }
  return true;
}

TEST(TunnelData, TableIsTheBlackDiscAndWithinTwoOfItsRule) {
  int black = 0;
  for (int i = 0; i < 8000; ++i) {
    for (int j = 0; j < 2; ++j) {
      const int c = 2 * (i % 80) + j, r = i / 80;
      const double dx = c - 80, dy = r - 50;
      const double d = std::hypot(dx, 1.12 * dy);
      const std::uint16_t word = data::kTunnelTable[2 * i + j];
      if (d < 16.7) {
        ++black;
        ASSERT_EQ(word, 0) << "row " << r << " column " << c;
        continue;
      }
      ASSERT_NE(word, 0) << "row " << r << " column " << c;
      const double depth = 5016 / d;
      const double angle = 128 - 128 / std::numbers::pi * std::atan2(-1.05 * dy, dx);
      EXPECT_LE(ByteDistance(word >> 8, static_cast<int>(std::lround(depth))), 2)
          << "row " << r << " column " << c;
      EXPECT_LE(ByteDistance(word & 0xFF, static_cast<int>(std::lround(angle))), 2)
          << "row " << r << " column " << c;
    }
  }
  EXPECT_EQ(black, 781);
  // Left of the centre 0, above it 64, right 128, below 192.
  const auto angle_at = [](int c, int r) {
    return data::kTunnelTable[2 * (80 * r + c / 2)] & 0xFF;
  };
  EXPECT_LE(ByteDistance(angle_at(20, 50), 0), 1);
  EXPECT_LE(ByteDistance(angle_at(80, 10), 64), 1);
  EXPECT_LE(ByteDistance(angle_at(140, 50), 128), 1);
  EXPECT_LE(ByteDistance(angle_at(80, 90), 192), 1);
}

TEST(TunnelData, TextureUsesColoursOneTo254AndPaletteEntryZeroIsBlack) {
  ASSERT_EQ(data::kTunnelTexturePixels.size(), 128u * 128u);
  for (std::uint8_t c : data::kTunnelTexturePixels) ASSERT_TRUE(c >= 1 && c <= 254) << int{c};
  ASSERT_EQ(data::kTunnelTexturePalette.size(), 768u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(data::kTunnelTexturePalette[i], 0);
  for (std::uint8_t v : data::kTunnelTexturePalette) EXPECT_LE(v, 63);
}

TEST(TunnelMap, EachTexturePixelLandsAtExactlyItsFourMirroredPlaces) {
  machine::Machine pc({});
  for (auto [r, c] : {std::pair{0, 0}, {0, 127}, {127, 0}, {127, 127}, {37, 90}}) {
    std::vector<std::uint8_t> texture(128 * 128, 1);
    texture[128 * r + c] = 200;
    BuildTunnelMap(pc.memory(), kMapSegment, texture);
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        if (pc.memory().Read8(0x20000 + 256 * y + x) != 1) found.emplace_back(y, x);
    const std::vector<std::pair<int, int>> expected = {
        {r, c}, {r, 255 - c}, {255 - r, c}, {255 - r, 255 - c}};
    std::vector<std::pair<int, int>> sorted_expected = expected;
    std::sort(sorted_expected.begin(), sorted_expected.end());
    EXPECT_EQ(found, sorted_expected) << "texture pixel " << r << ", " << c;
    for (auto [y, x] : expected) EXPECT_EQ(pc.memory().Read8(0x20000 + 256 * y + x), 200);
  }
}

// One entry of a page through DrawTunnelFrame, with a table holding only that entry.
TEST(TunnelFrame, ZeroWordsAreBlackAndOtherWordsReadTheMapAtTheirSumWithTheOffset) {
  struct Case {
    std::uint16_t word;
    std::uint16_t offset;
    int expected;  // a map offset, or -1 for black
  };
  const Case cases[] = {
      {0x0000, 0x0000, -1},     {0x0000, 0x0101, -1},     {0x0000, 0xFFFF, -1},
      {0x1234, 0xEDCC, 0x0000},  // a non-zero word whose sum is 0: the texture's top-left pixel
      {0xFFFF, 0x0001, 0x0000}, {0x00FF, 0x0001, 0x0100},  // the angle's carry moves the depth
      {0xFFFF, 0x0003, 0x0002}, {0x8040, 0x0000, 0x8040}, {0x30C2, 0x01FF, 0x32C1},
  };
  machine::Machine pc({});
  SetUnchainedMode(pc.cpu());
  BuildTunnelMap(pc.memory(), kMapSegment, data::kTunnelTexturePixels);
  const machine::VideoMemory& video = pc.vga().video_memory();
  for (std::uint16_t page : {std::uint16_t{0xA000}, std::uint16_t{0xA1F4}}) {
    for (const Case& k : cases) {
      std::vector<std::uint16_t> table(2 * kTunnelEntries, 0);
      const std::uint32_t entry = 4321;
      table[2 * entry] = k.word;      // planes 0 and 1
      table[2 * entry + 1] = 0x0101;  // planes 2 and 3
      // Something other than black and other than the expected pixel beforehand.
      pc.memory().Fill(0xA0000, 0x10000, 0xEE);
      DrawTunnelFrame(pc.cpu(), table, kMapSegment, page, k.offset);
      const auto at = static_cast<std::uint16_t>(((page - 0xA000) << 4) + entry);
      const std::uint8_t expected =
          k.expected < 0 ? 0 : MapPixel(static_cast<std::uint16_t>(k.expected));
      const std::uint8_t second = MapPixel(static_cast<std::uint16_t>(0x0101 + k.offset));
      EXPECT_EQ(video.PlaneByte(0, at), expected) << std::hex << k.word << " + " << k.offset;
      EXPECT_EQ(video.PlaneByte(1, at), expected) << std::hex << k.word << " + " << k.offset;
      EXPECT_EQ(video.PlaneByte(2, at), second);
      EXPECT_EQ(video.PlaneByte(3, at), second);
      EXPECT_EQ(video.Word(static_cast<std::uint16_t>(at - 1)), 0u) << "a zero word beside it";
    }
  }
  EXPECT_EQ(MapPixel(0), data::kTunnelTexturePixels[0]);
}

// What the part did, seen from the bus while it ran.
struct Observed {
  std::uint32_t entry_ticks = 0;
  std::vector<testing::DacUploadLog::Upload> uploads;
  bool black_then_frame_under_white = false;  // page 0 held the first frame at the first fade step
  // One per frame of the motion phases, at the ShowPage that follows it (or the exit):
  std::vector<std::uint32_t> check_ticks;  // SyncTicks as the frame's check read it
  std::vector<std::uint16_t> offsets;      // TunnelOffset the frame was drawn with
  std::uint16_t offset_at_exit = 0;
  std::uint32_t ticks_at_return = 0;
};

class TextureTunnelRun : public ::testing::Test {
 protected:
  // Runs the part after a card; `stall_at` > 0 makes the frame after that many ticks take
  // 150 ticks longer, as a slow frame would.
  Observed Run(testing::CardLeftScreen& pc, std::uint32_t stall_at = 0) {
    Player& player = pc.player();
    TextureTunnel part(pc.cpu(), player);
    Observed seen;
    bool in_loop = false, stalled = false;
    std::uint16_t pending_offset = 0;
    const machine::VideoMemory& video = pc.pc().vga().video_memory();
    testing::DacUploadLog dac;
    testing::RetraceWatch watch(pc.pc().bus(), [&](int) {
      if (stall_at != 0 && !stalled && player.data().SyncTicks - seen.entry_ticks >= stall_at) {
        stalled = true;
        pc.cpu().Wait(300 * machine::kMillisecond);
      }
    });
    watch.OnWrite([&](std::uint16_t port, std::uint16_t value) {
      dac.OnWrite(port, value, watch.count());
      if (port == kDacWriteIndexPort && dac.uploads.size() == 2)
        seen.black_then_frame_under_white = PageHoldsFrame(video, 0, 0x0101);
      // A frame's check is followed by the next ShowPage, or by the exit's SetRowRepeat.
      const bool show_page = port == kCrtcPort && (value & 0xFF) == 0x0C;
      const bool exit = port == kCrtcPort && value == 0x09 && in_loop;
      if (in_loop && (show_page || exit)) {
        seen.check_ticks.push_back(player.data().SyncTicks);
        seen.offsets.push_back(pending_offset);
      }
      if (show_page) {
        in_loop = true;
        pending_offset = part.data().TunnelOffset;
      }
    });
    seen.entry_ticks = pc.SyncTicks();
    part.Run();
    seen.ticks_at_return = pc.SyncTicks();
    seen.uploads = dac.uploads;
    seen.offset_at_exit = part.data().TunnelOffset;
    ExpectExitState(pc, part);
    return seen;
  }

  static void ExpectExitState(testing::CardLeftScreen& pc, const TextureTunnel& part) {
    const machine::VgaRegisters& regs = pc.pc().vga().registers();
    EXPECT_TRUE(
        std::ranges::equal(testing::DacContents(pc.pc().vga(), 256), part.data().TunnelPalette));
    EXPECT_EQ(regs.Offset(), 0x28);
    EXPECT_EQ(regs.MaxScanLine(), 1);
    EXPECT_EQ(regs.MapMask(), 0x0C);
  }

  // Each phase runs frames until its check reads at least 1536 ticks past its own start: the
  // entry for phase 1, the check that ended the phase before for the others.
  static void ExpectPhases(const Observed& seen) {
    ASSERT_GE(seen.offsets.size(), 4u);
    EXPECT_EQ(seen.offsets[0], 0x0101) << "the first frame of the loop shows the set-up's offset";
    std::vector<std::uint16_t> increments;
    for (std::size_t f = 0; f + 1 < seen.offsets.size(); ++f)
      increments.push_back(static_cast<std::uint16_t>(seen.offsets[f + 1] - seen.offsets[f]));
    increments.push_back(static_cast<std::uint16_t>(seen.offset_at_exit - seen.offsets.back()));

    std::size_t f = 0;
    std::uint32_t start = seen.entry_ticks;
    for (std::size_t phase = 0; phase < 4; ++phase) {
      const std::size_t first = f;
      while (f < increments.size() && increments[f] == TextureTunnel::kPhaseIncrements[phase]) ++f;
      ASSERT_GT(f, first) << "phase " << phase + 1 << " has no frames";
      const std::uint32_t end = seen.check_ticks[f - 1];
      EXPECT_GE(static_cast<std::int32_t>(end - start), 1536) << "phase " << phase + 1;
      if (f - 1 > first) {
        EXPECT_LT(static_cast<std::int32_t>(seen.check_ticks[f - 2] - start), 1536)
            << "phase " << phase + 1 << " ran a frame past its end";
      }
      start = end;
    }
    EXPECT_EQ(f, increments.size()) << "frames after the fourth phase";
  }
};

TEST_F(TextureTunnelRun, FadesInOverItsFirstFrameThenRunsFourPhases) {
  testing::CardLeftScreen pc;
  const Observed seen = Run(pc);
  // Black over all 256 entries, then 33 fade steps from white (k = 32) to the palette (k = 0).
  ASSERT_EQ(seen.uploads.size(), 34u);
  EXPECT_EQ(seen.uploads[0].bytes, std::vector<std::uint8_t>(768, 0));
  const auto palette = data::kTunnelTexturePalette;
  for (unsigned k = 0; k <= 32; ++k) {
    const testing::DacUploadLog::Upload& upload = seen.uploads[33 - k];
    EXPECT_EQ(upload.first, 0);
    EXPECT_EQ(upload.bytes, testing::FadeStepOf(FadeFromWhite, palette, k)) << "k = " << k;
  }
  EXPECT_EQ(seen.uploads[1].bytes, std::vector<std::uint8_t>(768, 63));
  EXPECT_TRUE(seen.black_then_frame_under_white);

  ExpectPhases(seen);
  EXPECT_EQ(seen.ticks_at_return, seen.check_ticks.back());

  // The last frame drawn is in the hidden page; the page shown last holds the one before.
  const machine::VideoMemory& video = pc.pc().vga().video_memory();
  const std::uint16_t last = seen.offsets.back();
  const std::uint16_t shown = pc.pc().vga().registers().StartAddress();
  ASSERT_TRUE(shown == 0 || shown == 8000) << shown;
  EXPECT_TRUE(PageHoldsFrame(video, shown, seen.offsets[seen.offsets.size() - 2]));
  EXPECT_TRUE(PageHoldsFrame(video, static_cast<std::uint16_t>(8000 - shown), last));
}

TEST_F(TextureTunnelRun, APhaseThatOverrunsDoesNotShortenTheNext) {
  testing::CardLeftScreen pc;
  const Observed seen = Run(pc, 1525);
  ExpectPhases(seen);
  // The stall made phase 1 end well past its 1536 ticks.
  std::size_t f = 0;
  while (seen.offsets[f + 1] - seen.offsets[f] == 0x0100) ++f;
  EXPECT_GE(seen.check_ticks[f] - seen.entry_ticks, 1536u + 100u);
}

TEST_F(TextureTunnelRun, WithoutItsBlockItLeavesItsExitStateAtOnceAndTouchesNoFreeMemory) {
  // 150 KB: after the program's block no 4096-paragraph block is left.
  testing::CardLeftScreen pc(150);
  machine::Registers query;
  query.ax = 0x4800;
  query.bx = 0xFFFF;
  pc.cpu().Int(0x21, query);
  ASSERT_TRUE(query.carry);
  ASSERT_LT(query.bx, TextureTunnel::kMapParagraphs);
  const std::vector<std::uint8_t> before = pc.ConventionalMemory();
  const machine::VideoMemory& video = pc.pc().vga().video_memory();
  const std::vector<std::uint32_t> planes_before(video.Words(), video.Words() + 0x10000);
  const Observed seen = Run(pc);
  EXPECT_LT(seen.ticks_at_return - seen.entry_ticks, 40u);
  EXPECT_EQ(pc.pc().vga().registers().StartAddress(), 0);
  // Nothing in conventional memory changed, and nothing was drawn.
  EXPECT_EQ(pc.FirstChangeSince(before), std::nullopt);
  EXPECT_TRUE(std::equal(planes_before.begin(), planes_before.end(), video.Words()));
}

}  // namespace
}  // namespace show
