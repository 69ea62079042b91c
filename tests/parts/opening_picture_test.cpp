#include "show/parts/opening_picture/opening_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "machine/machine.h"
#include "retrace_watch.h"
#include "show/player/player.h"
#include "tools/picture_pack/png_io.h"

namespace show {
namespace {

// Runs the part as the show does: inside a started program that has shrunk its block.
struct Observed {
  std::vector<std::uint32_t> ticks_at_retrace;  // SyncTicks at each retrace the part saw
  std::vector<int> flash_starts;                // retraces at which a flash's white step went up
  std::vector<int> block_cleared;               // retrace at which each block was first seen clear
  bool picture_shown = false;                   // the planes held the picture at the clock start
  bool screen_ever_drawn = false;
  std::uint32_t ticks_at_return = 0;
};

class OpeningPictureTest : public ::testing::Test {
 protected:
  Observed Run(std::uint32_t dos_memory_kb) {
    machine::MachineConfig config;
    config.dos_memory_kb = dos_memory_kb;
    machine::Machine pc(config);
    Observed seen;
    pc.Run([&](machine::Cpu& cpu, machine::Registers& start) {
      machine::Registers shrink;
      shrink.ax = 0x4A00;
      shrink.es = start.es;
      shrink.bx = 0x1900;  // 100 KB: the program's image and stack
      cpu.Int(0x21, shrink);

      Player player(cpu);
      OpeningPicture part(cpu, player);
      const machine::VideoMemory& video = pc.vga().video_memory();
      std::vector<std::uint8_t> upload;
      bool uploading = false;
      testing::RetraceWatch watch(pc.bus(), [&](int n) {
        seen.ticks_at_retrace.push_back(player.data().SyncTicks);
        if (n == 0) seen.picture_shown = PlanesHoldPicture(video);
        for (std::uint16_t offset = 0; offset < 16000; offset += 97)
          if (video.Word(offset) != 0) seen.screen_ever_drawn = true;
        for (std::size_t j = seen.block_cleared.size(); j < 16; ++j) {
          if (video.Word(OpeningPicture::kBlockTable[j]) != 0) break;
          seen.block_cleared.push_back(n);
        }
      });
      watch.OnWrite([&](std::uint16_t port, std::uint16_t value) {
        if (port == 0x3C8) {
          uploading = value == 1;
          upload.clear();
        } else if (port == 0x3C9 && uploading) {
          upload.push_back(static_cast<std::uint8_t>(value));
          if (upload.size() == 45 &&
              std::all_of(upload.begin(), upload.end(), [](auto v) { return v == 63; }))
            seen.flash_starts.push_back(watch.count() - 1);
        }
      });
      part.Run();
      seen.ticks_at_return = player.data().SyncTicks;
      ExpectStateOnReturn(pc, part);
    });
    return seen;
  }

  static bool PlanesHoldPicture(const machine::VideoMemory& video) {
    const picture_pack::IndexedImage title = picture_pack::ReadIndexedPng(
        PLONDERIJK_SOURCE_DIR "/show/parts/opening_picture/data/title.png");
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (video.PlaneByte(x & 3, static_cast<std::uint16_t>(80 * y + x / 4)) !=
            title.pixels[320 * y + x])
          return false;
    return true;
  }

  static void ExpectStateOnReturn(machine::Machine& pc, const OpeningPicture& part) {
    const machine::VideoMemory& video = pc.vga().video_memory();
    for (std::uint16_t offset = 0; offset < 16000; ++offset)
      ASSERT_EQ(video.Word(offset), 0u) << offset;
    for (int i = 0; i < 256; ++i) {
      const auto& e = pc.vga().dac().entry(static_cast<std::uint8_t>(i));
      if (i >= 1 && i <= 15) {
        EXPECT_EQ(e.red, part.palette()[3 * i]) << i;
        EXPECT_EQ(e.green, part.palette()[3 * i + 1]) << i;
        EXPECT_EQ(e.blue, part.palette()[3 * i + 2]) << i;
      } else {
        EXPECT_EQ(e.red | e.green | e.blue, 0) << i;
      }
    }
    EXPECT_EQ(pc.vga().registers().MapMask(), 0x0F);
    EXPECT_EQ(pc.vga().registers().crtc[0x13], 0x28);
  }

  // The wait for `threshold` ended at retrace r: the first one whose reading reached it.
  static void ExpectFirstRetraceAtOrAfter(const Observed& seen, int r, std::uint32_t threshold) {
    ASSERT_GE(r, 1);
    EXPECT_GE(seen.ticks_at_retrace[r], threshold);
    EXPECT_LT(seen.ticks_at_retrace[r - 1], threshold);
  }

  // Without a picture the clears leave nothing to see; the flashes and the return still keep time.
  static void ExpectTimeline(const Observed& seen, bool blocks_visible) {
    // Six flashes: one right after the clock start, then one per threshold. The white step is
    // uploaded one retrace after the wait ended.
    ASSERT_EQ(seen.flash_starts.size(), 6u);
    EXPECT_LE(seen.ticks_at_retrace[seen.flash_starts[0]], 20u);
    for (std::size_t i = 0; i < OpeningPicture::kFlashThresholds.size(); ++i)
      ExpectFirstRetraceAtOrAfter(seen, seen.flash_starts[i + 1] - 1,
                                  OpeningPicture::kFlashThresholds[i]);

    // Sixteen clears, 192 ticks apart, in the order of the block table; each is seen at the
    // retrace after the one that ended its wait.
    ASSERT_EQ(seen.block_cleared.size(), 16u);
    for (std::size_t j = 0; j < 16 && blocks_visible; ++j) {
      ExpectFirstRetraceAtOrAfter(seen, seen.block_cleared[j] - 1,
                                  OpeningPicture::kFirstClear + OpeningPicture::kClearInterval *
                                                                    static_cast<std::uint32_t>(j));
    }
    // The part returns at the first retrace at or after 15616.
    EXPECT_GE(seen.ticks_at_return, OpeningPicture::kEnd);
    EXPECT_EQ(seen.ticks_at_return, seen.ticks_at_retrace.back());
    EXPECT_LT(seen.ticks_at_retrace[seen.ticks_at_retrace.size() - 2], OpeningPicture::kEnd);
  }
};

TEST_F(OpeningPictureTest, FlashesAndSpiralWipeKeepTheirMoments) {
  const Observed seen = Run(640);
  EXPECT_TRUE(seen.picture_shown);
  ExpectTimeline(seen, true);
}

TEST_F(OpeningPictureTest, WithoutItsBlockTheScreenStaysBlackAndTheTimelineIsKept) {
  // 150 KB of conventional memory: after the program's 100 KB no 4001-paragraph block is left.
  const Observed seen = Run(150);
  EXPECT_FALSE(seen.screen_ever_drawn);
  ExpectTimeline(seen, false);
}

TEST(OpeningPictureData, BlockTableIsAClockwiseSpiral) {
  // Block (row, column) in the 4 x 4 grid of 80 x 50-pixel blocks.
  const int spiral[16][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 2},
                             {3, 1}, {3, 0}, {2, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}, {2, 1}};
  for (int j = 0; j < 16; ++j)
    EXPECT_EQ(OpeningPicture::kBlockTable[j], 4000 * spiral[j][0] + 20 * spiral[j][1]) << j;
}

}  // namespace
}  // namespace show
