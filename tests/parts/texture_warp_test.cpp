#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "machine/machine.h"
#include "retrace_watch.h"
#include "show/display/palette.h"
#include "show/display/picture_decoder.h"
#include "show/display/vga_recipes.h"
#include "show/module/dos_memory.h"
#include "show/parts/texture_warp/warp_draw.h"
#include "show/parts/texture_warp/warp_layout.h"
#include "show/parts/texture_warp/warp_part.h"
#include "show/player/player.h"
#include "tests/support/program_start.h"
#include "texture_warp/ball_picture_data.h"
#include "texture_warp/warp_logo_data.h"
#include "texture_warp/warp_table_data.h"
#include "texture_warp/warp_texture_data.h"

namespace show {
namespace {

using namespace warp_layout;

constexpr std::uint32_t kScreen = 0xA0000;

// The table entry for pixel x (0..147) of row y (0..145); the table is plane-major, plane 3
// first.
std::uint16_t Entry(int x, int y) {
  const std::size_t plane_block = static_cast<std::size_t>(3 - (x & 3)) * kTablePlaneEntries;
  return data::kWarpTable[plane_block + static_cast<std::size_t>(y) * kTableColumns + x / 4];
}

// The texture as the part decodes it, through the show's decoder on a machine.
std::vector<std::uint8_t> DecodedTexture() {
  machine::Machine pc({});
  PictureDecoder decoder(pc.cpu());
  decoder.Decode(data::kWarpTexturePacked, {0, 0x3000});
  EXPECT_FALSE(decoder.stopped_invalid());
  EXPECT_GE(decoder.written(), kTextureBytes);
  std::vector<std::uint8_t> texture(kTextureBytes);
  pc.memory().ReadBlock(0x30000, texture);
  return texture;
}

// Pixel (x, y) of a plane-ordered picture `row_bytes` wide.
std::uint8_t PicturePixel(std::span<const std::uint8_t> picture, int row_bytes, int rows, int x,
                          int y) {
  const std::size_t plane_bytes = static_cast<std::size_t>(row_bytes) * rows;
  return picture[static_cast<std::size_t>(3 - (x & 3)) * plane_bytes +
                 static_cast<std::size_t>(y) * row_bytes + x / 4];
}

std::uint8_t BallPixel(int x, int y) {
  return PicturePixel(data::kBallPicturePixels, kBallRowBytes, kBallRows, x, y);
}

// --- the data -------------------------------------------------------------------------------

TEST(WarpTable, FollowsTheSphereRuleAndFormsTheDisc) {
  int non_zero = 0;
  for (int y = 0; y < kTableRows; ++y) {
    for (int x = 0; x < 4 * kTableColumns; ++x) {
      const int dx = x - 73, dy = y - 73;
      const int depth_squared = 5329 - dx * dx - dy * dy;
      const std::uint16_t entry = Entry(x, y);
      if (depth_squared <= 64) {
        ASSERT_EQ(entry, 0) << x << ", " << y;
        continue;
      }
      ++non_zero;
      const double z = std::sqrt(depth_squared);
      const int u = static_cast<int>(std::floor(74 + 8.0 * dx / z));
      const int v = static_cast<int>(std::floor(74 + 8.0 * dy / z));
      ASSERT_EQ(entry, v * 256 + u) << x << ", " << y;
      ASSERT_TRUE(u >= 6 && u <= 141 && v >= 6 && v <= 141) << x << ", " << y;
    }
  }
  EXPECT_EQ(non_zero, 16541);
  // At row 73 (dy = 0) the disc runs from pixel 1 to pixel 145.
  for (int x = 0; x < 4 * kTableColumns; ++x) EXPECT_EQ(Entry(x, 73) != 0, x >= 1 && x <= 145) << x;
}

TEST(WarpData, TextureIsTwoLevelsAndNoWarpValueExceeds255) {
  const std::vector<std::uint8_t> texture = DecodedTexture();
  for (std::size_t i = 0; i < texture.size(); ++i)
    ASSERT_TRUE(texture[i] == 0 || texture[i] == 128) << i;
  const auto lit = std::count(texture.begin(), texture.end(), std::uint8_t{128});
  EXPECT_GT(lit, 32768 / 10);  // light to see, and dark between
  EXPECT_LT(lit, 32768 / 2);
  // Inside the disc the ball's colours lie in 0..127, so colour plus texture stays a byte.
  for (int y = 0; y < kTableRows; ++y)
    for (int x = 0; x < 4 * kTableColumns; ++x)
      if (Entry(x, y) != 0) {
        ASSERT_LE(BallPixel(x + 4, y + 1), 127) << x << ", " << y;
      }
}

TEST(WarpData, TextureWrapsWithTheLookupWithoutASeam) {
  // The lookup reads address (e + offset) mod 32768 of the texture: the pixel after the end of
  // a row is the start of the next, and row 127 is followed by row 0. Across those joins the
  // light changes no more often than between any two neighbouring columns or rows inside.
  const std::vector<std::uint8_t> texture = DecodedTexture();
  const auto changes = [&](int step, auto at_join) {
    int worst_inside = 0, at_the_join = 0;
    for (int line = 0; line < (step == 1 ? 256 : 128); ++line) {
      int count = 0;
      for (int i = 0; i < (step == 1 ? 128 : 256); ++i) {
        const int a = step == 1 ? i * 256 + line : line * 256 + i;
        count += texture[a] != texture[(a + step) % 32768];
      }
      (at_join(line) ? at_the_join : worst_inside) =
          std::max(at_join(line) ? at_the_join : worst_inside, count);
    }
    return std::pair{at_the_join, worst_inside};
  };
  const auto [across_rows, inside_columns] = changes(1, [](int column) { return column == 255; });
  EXPECT_LE(across_rows, inside_columns);
  const auto [across_end, inside_rows] = changes(256, [](int row) { return row == 127; });
  EXPECT_LE(across_end, inside_rows);
}

TEST(WarpData, PicturesShareThePaletteAndMeetWhereTheLogoOverlapsTheFrame) {
  EXPECT_TRUE(std::equal(data::kBallPicturePalette.begin(), data::kBallPicturePalette.end(),
                         data::kWarpLogoPalette.begin(), data::kWarpLogoPalette.end()));
  // The logo's first four columns are drawn over the ball picture's last four.
  for (int y = 0; y < kLogoRows; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(PicturePixel(data::kWarpLogoPixels, kLogoRowBytes, kLogoRows, x, y),
                BallPixel(148 + x, y + kLogoTop - kBallTop))
          << x << ", " << y;
    }
  }
}

// --- one frame of the warp ------------------------------------------------------------------

class WarpDrawTest : public ::testing::Test {
 protected:
  static constexpr std::uint16_t kMapSegment = 0x2000;
  static constexpr std::uint16_t kPage = 0xA7D5;

  WarpDrawTest() {
    SetUnchainedMode(pc_.cpu());
    SetMapMask(pc_.cpu(), 0x0F);
    pc_.memory().Fill(kScreen, 0x10000, kUntouched);
  }

  // The map with texture bytes 0 and 128 and a different value in every byte, so that a read
  // from a wrong address shows.
  void FillMap() {
    for (std::uint32_t i = 0; i < 0x10000; ++i)
      pc_.memory().Write8((kMapSegment << 4) + i, static_cast<std::uint8_t>((i * 37) ^ (i >> 8)));
  }

  std::uint8_t Map(std::uint16_t address) {
    return pc_.memory().Read8((kMapSegment << 4) + address);
  }

  std::uint8_t ScreenByte(int x, int y) {
    const std::uint16_t offset =
        static_cast<std::uint16_t>((kPage << 4) + (kWarpTop + y) * kRowBytes + 1 + x / 4);
    return pc_.vga().video_memory().PlaneByte(x & 3, offset);
  }

  void Draw(std::uint16_t offset) {
    DrawWarp(pc_.cpu(), {data::kWarpTable, data::kBallPicturePixels, kMapSegment}, kPage, offset);
  }

  static constexpr std::uint8_t kUntouched = 0xEE;
  machine::Machine pc_{machine::MachineConfig{}};
};

TEST_F(WarpDrawTest, EachPixelIsMapPlusPictureAndZeroEntriesAreLeftAlone) {
  FillMap();
  // The offsets include sums past 65535 and carries out of the column byte.
  for (const std::uint16_t offset :
       std::array<std::uint16_t, 5>{0x0000, 0x0101, 0x80FF, 0xFF9C, 0xFFFF}) {
    SCOPED_TRACE(offset);
    pc_.memory().Fill(kScreen, 0x10000, kUntouched);
    Draw(offset);
    for (int y = 0; y < kTableRows; ++y) {
      for (int x = 0; x < 4 * kTableColumns; ++x) {
        const std::uint16_t e = Entry(x, y);
        const auto expected =
            e == 0 ? kUntouched
                   : static_cast<std::uint8_t>(Map(static_cast<std::uint16_t>(e + offset)) +
                                               BallPixel(x + 4, y + 1));
        ASSERT_EQ(ScreenByte(x, y), expected) << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(pc_.vga().registers().MapMask(), 0x01);
  // Nothing outside the warp's rectangle of the page: rows 26 and 173, bytes 80 and 118.
  const machine::VideoMemory& video = pc_.vga().video_memory();
  for (int column = 0; column < kRowBytes; ++column) {
    EXPECT_EQ(video.Word(static_cast<std::uint16_t>(32000 + 26 * 160 + column)), 0xEEEEEEEEu);
    EXPECT_EQ(video.Word(static_cast<std::uint16_t>(32000 + 173 * 160 + column)), 0xEEEEEEEEu);
  }
  for (int row = 0; row < 200; ++row) {
    EXPECT_EQ(video.Word(static_cast<std::uint16_t>(32000 + row * 160 + 80)), 0xEEEEEEEEu);
    EXPECT_EQ(video.Word(static_cast<std::uint16_t>(32000 + row * 160 + 118)), 0xEEEEEEEEu);
  }
}

TEST_F(WarpDrawTest, WithTheTextureTwiceInTheMapHalfAPeriodOfOffsetLooksTheSame) {
  const std::vector<std::uint8_t> texture = DecodedTexture();
  pc_.memory().WriteBlock(kMapSegment << 4, texture);
  pc_.memory().WriteBlock((kMapSegment << 4) + kTextureBytes, texture);
  // Map row y + 128 is row y: passing from row 255 to row 0 shows no seam.
  for (const std::uint16_t offset : std::array<std::uint16_t, 3>{0x0000, 0x7F80, 0xFFFF}) {
    Draw(offset);
    std::vector<std::uint8_t> first;
    for (int y = 0; y < kTableRows; ++y)
      for (int x = 0; x < 4 * kTableColumns; ++x) first.push_back(ScreenByte(x, y));
    Draw(static_cast<std::uint16_t>(offset + 0x8000));
    std::size_t i = 0;
    for (int y = 0; y < kTableRows; ++y)
      for (int x = 0; x < 4 * kTableColumns; ++x) ASSERT_EQ(ScreenByte(x, y), first[i++]);
  }
}

// --- the part, run in the state the fifth title card leaves -----------------------------------

struct PortWrite {
  std::uint16_t port = 0;
  std::uint16_t value = 0;
  int retraces = 0;  // retraces seen before it
};

struct Observed {
  std::uint32_t ticks_at_entry = 0;
  std::uint32_t ticks_at_return = 0;
  std::vector<std::uint32_t> ticks_at_retrace;
  std::vector<PortWrite> writes;
  bool pages_hold_pictures_at_first_show = false;
  std::vector<std::uint8_t> map_at_first_show;  // empty without a block
  bool pages_hold_pictures_at_return = false;
  bool low_memory_unchanged = false;
};

bool IsFirstShow(const PortWrite& w) {
  return w.port == 0x3D4 && w.value == 0x7D0C;
}

std::uint16_t SlideX(std::size_t j) {
  return WarpPart::kWarpSlide[j];
}

bool PageHoldsPictures(const machine::VideoMemory& video, std::uint32_t page) {
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int wx = x - 320;  // the window's pixel column
      std::uint8_t expected = kBackgroundColour;
      if (y >= kBlockTop && y <= kBlockBottom && x >= 4 * kBlockLeft) expected = kBlockColour;
      if (y >= kBallTop && y < kBallTop + kBallRows && wx >= 0 && wx < 152)
        expected = BallPixel(wx, y - kBallTop);
      if (y >= kLogoTop && y < kLogoTop + kLogoRows && wx >= 148)
        expected =
            PicturePixel(data::kWarpLogoPixels, kLogoRowBytes, kLogoRows, wx - 148, y - kLogoTop);
      if (video.PlaneByte(x & 3, static_cast<std::uint16_t>(page + y * 160 + x / 4)) != expected)
        return false;
    }
  }
  return true;
}

class WarpPartTest : public ::testing::Test {
 protected:
  // The card's state: unchained, 160-byte rows, 2 scan lines a row, display start 0, its
  // palette in DAC 0..97 and white above, its picture on the screen.
  static void SetUpCardState(machine::Cpu& cpu) {
    SetUnchainedMode(cpu);
    SetRowPitch(cpu, 0x50);
    SetRowRepeat(cpu, 1);
    SetDisplayStart(cpu, 0);
    FillDac(cpu, 63);
    std::vector<std::uint8_t> card_palette(98 * 3);
    for (std::size_t i = 0; i < card_palette.size(); ++i)
      card_palette[i] = static_cast<std::uint8_t>(i % 64);
    UploadPalette(cpu, 0, card_palette);
    cpu.memory().Fill(kScreen, 32000, 0x41);
  }

  // Conventional memory, but for the BIOS's tick count that its timer handler keeps moving.
  static std::vector<std::uint8_t> LowMemory(machine::Machine& pc) {
    std::vector<std::uint8_t> bytes(pc.memory().Ram().begin(), pc.memory().Ram().begin() + 0xA0000);
    std::fill(bytes.begin() + 0x46C, bytes.begin() + 0x471, std::uint8_t{0});
    return bytes;
  }

  // Runs the part inside a started program that has shrunk its block to its image and stack
  // (about 100 KB), some way into the music, with the state the card leaves.
  static Observed Run(std::uint32_t dos_memory_kb) {
    machine::MachineConfig config;
    config.dos_memory_kb = dos_memory_kb;
    machine::Machine pc(config);
    EXPECT_TRUE(test_support::StartProgramShrunk(pc).shrunk);
    machine::Cpu& cpu = pc.cpu();
    Observed seen;

    Player player(cpu);
    player.PlayerStartClock(2);
    SetUpCardState(cpu);
    for (int i = 0; i < 500; ++i) WaitRetrace(cpu);
    while ((cpu.In8(kInputStatusPort) & 0x08) != 0) {
    }  // out of the retrace, so that the watch counts only the part's
    // DOS gives out the first block that fits: the part's will be this one.
    const auto probe = DosAllocate(cpu, kMapParagraphs);
    if (probe) (void)DosFree(cpu, *probe);

    const machine::VideoMemory& video = pc.vga().video_memory();
    testing::RetraceWatch watch(
        pc.bus(), [&](int) { seen.ticks_at_retrace.push_back(player.data().SyncTicks); });
    watch.OnWrite([&](std::uint16_t port, std::uint16_t value) {
      const PortWrite write{port, value, watch.count()};
      if (IsFirstShow(write) && std::none_of(seen.writes.begin(), seen.writes.end(), IsFirstShow)) {
        seen.pages_hold_pictures_at_first_show =
            PageHoldsPictures(video, 0) && PageHoldsPictures(video, kPageBytes);
        if (probe) {
          const auto map = pc.memory().Ram().subspan(std::uint32_t{*probe} << 4, 0x10000);
          seen.map_at_first_show.assign(map.begin(), map.end());
        }
      }
      if (port >= 0x3C0 && port <= 0x3DA) seen.writes.push_back(write);  // the VGA's
    });
    const std::vector<std::uint8_t> before = LowMemory(pc);
    WarpPart part(cpu, player);
    seen.ticks_at_entry = player.data().SyncTicks;
    part.Run();
    seen.ticks_at_return = player.data().SyncTicks;
    seen.low_memory_unchanged = before == LowMemory(pc);
    seen.pages_hold_pictures_at_return =
        PageHoldsPictures(video, 0) && PageHoldsPictures(video, kPageBytes);
    ExpectStateOnReturn(pc, part);
    if (probe) ExpectLastPageDrawn(pc, part, seen.map_at_first_show);
    return seen;
  }

  static void ExpectStateOnReturn(machine::Machine& pc, const WarpPart& part) {
    const std::span<const std::uint8_t> palette = part.palette();
    for (int i = 0; i < 256; ++i) {
      const auto& e = pc.vga().dac().entry(static_cast<std::uint8_t>(i));
      const std::uint8_t rgb[3] = {e.red, e.green, e.blue};
      for (int c = 0; c < 3; ++c) {
        const std::uint8_t p = palette[static_cast<std::size_t>(3 * (i % 128) + c)];
        ASSERT_EQ(rgb[c], i < 128 ? p : p + (63 - p) / 2) << i;
      }
    }
    const machine::VgaRegisters& regs = pc.vga().registers();
    // Display start at byte 80 of the page shown last; the page drawn last is the other one.
    EXPECT_EQ(regs.StartAddress(), static_cast<std::uint16_t>((part.page() ^ kFlip32000) << 4));
    EXPECT_TRUE(regs.StartAddress() == 80 || regs.StartAddress() == 32080);
    EXPECT_EQ(regs.PelPanning() & 0x0F, 0);
    EXPECT_EQ(regs.MapMask(), 0x01);
    EXPECT_EQ(regs.crtc[0x13], 0x50);
    EXPECT_EQ(regs.MaxScanLine(), 1);
  }

  // The page drawn last holds the ball with the light at the last offset, read from the map.
  static void ExpectLastPageDrawn(machine::Machine& pc, const WarpPart& part,
                                  const std::vector<std::uint8_t>& map) {
    const auto last_offset = static_cast<std::uint16_t>(part.offset() - WarpPart::kOffsetStep);
    for (int y = 0; y < kTableRows; ++y) {
      for (int x = 0; x < 4 * kTableColumns; ++x) {
        const std::uint16_t e = Entry(x, y);
        const std::uint8_t ball = BallPixel(x + 4, y + 1);
        const auto expected = e == 0 ? ball
                                     : static_cast<std::uint8_t>(
                                           map[static_cast<std::uint16_t>(e + last_offset)] + ball);
        const auto offset =
            static_cast<std::uint16_t>((part.page() << 4) + (kWarpTop + y) * kRowBytes + 1 + x / 4);
        ASSERT_EQ(pc.vga().video_memory().PlaneByte(x & 3, offset), expected) << x << ", " << y;
      }
    }
  }

  // The part's length: it returns at the first frame whose check comes 8092 ticks or more
  // after entry; the ticks count from entry, so they include the set-up and the slide.
  static void ExpectLength(const Observed& seen) {
    ASSERT_GE(seen.ticks_at_retrace.size(), 2u);
    EXPECT_GE(seen.ticks_at_return - seen.ticks_at_entry, 8092u);
    EXPECT_LT(seen.ticks_at_retrace[seen.ticks_at_retrace.size() - 2] - seen.ticks_at_entry, 8092u);
  }

  // The set-up's port writes, in order, up to the frame loop's first ShowPage.
  static std::vector<std::pair<std::uint16_t, std::uint16_t>> ExpectedSetUpWrites(
      std::span<const std::uint8_t> palette) {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> w;
    w.push_back({0x3C8, 0});
    for (int i = 0; i < 768; ++i) w.push_back({0x3C9, 63});
    w.push_back({0x3C4, 0x0F02});
    for (int picture = 0; picture < 4; ++picture)  // ball into pages 0 and 1, then the logo
      for (int mask : {0x0802, 0x0402, 0x0202, 0x0102})
        w.push_back({0x3C4, static_cast<std::uint16_t>(mask)});
    for (std::size_t j = 32; j-- > 0;) {
      const std::uint16_t x = SlideX(j);
      w.push_back({0x3D4, 0x000C});
      w.push_back({0x3D4, static_cast<std::uint16_t>(((x >> 2) << 8) | 0x0D)});
      w.push_back({0x3C0, 0x33});
      w.push_back({0x3C0, static_cast<std::uint16_t>((x & 3) * 2)});
      w.push_back({0x3C8, 0});
      for (std::uint8_t p : palette)
        w.push_back({0x3C9, FadeFromWhite(p, static_cast<unsigned>(j))});
    }
    w.push_back({0x3C8, 128});
    for (std::uint8_t p : palette)
      w.push_back({0x3C9, static_cast<std::uint16_t>(p + (63 - p) / 2)});
    return w;
  }
};

TEST_F(WarpPartTest, SetsUpSlidesInAndDrawsTheLightFor8092TicksFromEntry) {
  const Observed seen = Run(640);
  ExpectLength(seen);

  // Set-up in its order: the white flash at the first retrace, the background and the
  // pictures, the slide with the fade (each step's pan includes its retrace), then the lighter
  // copy without a wait.
  const auto first_show = std::find_if(seen.writes.begin(), seen.writes.end(), IsFirstShow);
  ASSERT_NE(first_show, seen.writes.end());
  const auto expected = ExpectedSetUpWrites(data::kBallPicturePalette);
  ASSERT_EQ(static_cast<std::size_t>(first_show - seen.writes.begin()), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(seen.writes[i].port, expected[i].first) << i;
    ASSERT_EQ(seen.writes[i].value, expected[i].second) << i;
  }
  EXPECT_EQ(seen.writes.front().retraces, 1);
  EXPECT_EQ(first_show[-1].retraces, 33);

  // Both pages hold the pictures when the loop first shows page 1, and the map holds the
  // texture in both halves.
  EXPECT_TRUE(seen.pages_hold_pictures_at_first_show);
  const std::vector<std::uint8_t> texture = DecodedTexture();
  ASSERT_EQ(seen.map_at_first_show.size(), 0x10000u);
  EXPECT_TRUE(std::equal(texture.begin(), texture.end(), seen.map_at_first_show.begin()));
  EXPECT_TRUE(std::equal(texture.begin(), texture.end(), seen.map_at_first_show.begin() + 32768));

  // The loop shows pages 1 and 0 in turn, each frame a retrace later than the one before.
  int frames = 0;
  for (auto w = first_show; w != seen.writes.end(); ++w) {
    if (w->port != 0x3D4 || (w->value & 0xFF) != 0x0C) continue;
    ASSERT_EQ(w->value >> 8, frames % 2 == 0 ? 0x7D : 0x00) << frames;
    ASSERT_EQ(w->retraces, 33 + frames) << frames;
    ++frames;
  }
  EXPECT_EQ(static_cast<std::size_t>(33 + frames), seen.ticks_at_retrace.size());
}

TEST_F(WarpPartTest, WithoutItsBlockShowsTheStillPicturesKeepsItsTimeAndTouchesNoMemory) {
  // 150 KB of conventional memory: after the program's 100 KB no 64 KB block is left.
  const Observed seen = Run(150);
  ExpectLength(seen);
  EXPECT_TRUE(seen.map_at_first_show.empty());
  EXPECT_TRUE(seen.pages_hold_pictures_at_first_show);
  EXPECT_TRUE(seen.pages_hold_pictures_at_return);
  EXPECT_TRUE(seen.low_memory_unchanged);
}

}  // namespace
}  // namespace show
