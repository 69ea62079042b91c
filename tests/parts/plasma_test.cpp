#include "show/parts/plasma/plasma_part.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "card_left_screen.h"
#include "dac_uploads.h"
#include "machine/machine.h"
#include "plasma/plasma_picture_data.h"
#include "plasma/plasma_sine_data.h"
#include "plasma/plasma_texture_a_data.h"
#include "plasma/plasma_texture_b_data.h"
#include "retrace_watch.h"
#include "show/display/picture_decoder.h"
#include "show/parts/plasma/plasma_map.h"

namespace show {
namespace {

constexpr std::uint16_t kMapSegment = 0x2000;

// The map byte at (y, x) for a texture and an added constant, by the mirror rule.
std::uint8_t MapByte(std::span<const std::uint8_t> texture, int added, int y, int x) {
  const auto f = [](int v) { return v < 128 ? 127 - v : v - 128; };
  return static_cast<std::uint8_t>(texture[128 * f(y) + f(x)] + added);
}

std::vector<std::uint8_t> DecodedPicture() {
  machine::Machine pc({});
  PictureDecoder decoder(pc.cpu());
  decoder.Decode(data::kPlasmaPicturePacked, {0, kMapSegment});
  EXPECT_FALSE(decoder.stopped_invalid());
  EXPECT_EQ(decoder.written(), 11000);
  std::vector<std::uint8_t> picture(11000);
  pc.memory().ReadBlock(0x20000, picture);
  return picture;
}

// Plane byte `plane` at page byte 160r + k as the staircase leaves it: the picture left of
// the edge.
std::uint8_t PictureByte(const std::vector<std::uint8_t>& picture, int plane, int r, int k) {
  return picture[110 * r + 2 * k + plane / 2];
}

TEST(PlasmaData, PictureIsColourZeroRightOfTheStaircaseAndTheDataKeepTheirRanges) {
  const std::vector<std::uint8_t> picture = DecodedPicture();
  for (int r = 0; r < 100; ++r) {
    for (int x = 0; x < 110; ++x) {
      const std::uint8_t c = picture[110 * r + x];
      if (x >= 2 * kPlasmaEdge[r]) {
        ASSERT_EQ(c, 0) << "row " << r << " column " << x;
      }
      ASSERT_LT(c, 144) << "row " << r << " column " << x;
    }
  }
  ASSERT_EQ(data::kPlasmaPicturePalette.size(), 432u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(data::kPlasmaPicturePalette[i], 0);
  for (std::uint8_t v : data::kPlasmaPicturePalette) ASSERT_LE(v, 63);
  for (std::uint8_t v : data::kPlasmaTextureAPixels) ASSERT_LE(v, 31);
  for (std::uint8_t v : data::kPlasmaTextureBPixels) ASSERT_TRUE(v >= 1 && v <= 64) << int{v};
  // The textures use their whole ranges.
  EXPECT_EQ(*std::ranges::max_element(data::kPlasmaTextureAPixels), 31);
  EXPECT_EQ(*std::ranges::min_element(data::kPlasmaTextureAPixels), 0);
  EXPECT_EQ(*std::ranges::max_element(data::kPlasmaTextureBPixels), 64);
  EXPECT_EQ(*std::ranges::min_element(data::kPlasmaTextureBPixels), 1);
  // With every phase word at its initial 768, S = -48: both layers start at row 30, column 0.
  EXPECT_EQ(data::kPlasmaSine[768], -48);
  machine::Machine pc({});
  Player player(pc.cpu());
  const PlasmaOrigins origins = PlasmaPart(pc.cpu(), player).Origins();
  EXPECT_EQ(origins.layer1_row, 30);
  EXPECT_EQ(origins.layer1_column, 0);
  EXPECT_EQ(origins.layer2_row, 30);
  EXPECT_EQ(origins.layer2_column, 0);
}

TEST(PlasmaMap, MirrorsTheTextureOutwardsFromTheCentreLinesAndLowersByOne) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> texture(128 * 128);
  for (auto& v : texture) v = static_cast<std::uint8_t>(random() % 64);
  texture[0] = 255;  // + 1 wraps to 0
  machine::Machine pc({});
  BuildPlasmaMap(pc.memory(), kMapSegment, texture, 1);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      ASSERT_EQ(pc.memory().Read8(0x20000 + 256 * y + x), MapByte(texture, 1, y, x))
          << y << "," << x;
  // The texture's first row and column lie on the centre lines.
  for (auto [y, x] : {std::pair{127, 127}, {127, 128}, {128, 127}, {128, 128}})
    EXPECT_EQ(pc.memory().Read8(0x20000 + 256 * y + x), 0);
  LowerPlasmaMap(pc.memory(), kMapSegment);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      ASSERT_EQ(pc.memory().Read8(0x20000 + 256 * y + x), MapByte(texture, 0, y, x))
          << y << "," << x;
}

// Every byte of a page against the rule: combined layers right of the edge, and nothing else
// of the 160-byte row written.
TEST(PlasmaFrame, CombinesBothLayersRightOfTheEdgeAndLeavesTheRestOfTheRow) {
  struct Case {
    PlasmaCombine combine;
    PlasmaOrigins origins;
    std::uint16_t page;
  };
  const Case cases[] = {
      {PlasmaCombine::kSum, {30, 0, 30, 0}, 0xA000},
      {PlasmaCombine::kSum, {126, 96, 30, 0}, 0xA3E8},  // the reads' far corner: row 225, col 255
      {PlasmaCombine::kOr, {78, 48, 101, 13}, 0xA3E8},
      {PlasmaCombine::kOr, {45, 90, 126, 96}, 0xA000},
  };
  machine::Machine pc({});
  SetUnchainedMode(pc.cpu());
  const auto texture = data::kPlasmaTextureAPixels;
  BuildPlasmaMap(pc.memory(), kMapSegment, texture, 1);
  const machine::VideoMemory& video = pc.vga().video_memory();
  for (const Case& k : cases) {
    pc.memory().Fill(0xA0000, 0x10000, 0xEE);
    DrawPlasmaFrame(pc.cpu(), kMapSegment, k.page, k.origins, k.combine);
    const std::uint16_t base = static_cast<std::uint16_t>((k.page - 0xA000) << 4);
    for (int r = 0; r < 100; ++r) {
      for (int b = 0; b < 160; ++b) {
        for (int plane = 0; plane < 4; ++plane) {
          std::uint8_t expected = 0xEE;
          if (b >= kPlasmaEdge[r] && b < 80) {
            const int x = 2 * b + plane / 2;
            const std::uint8_t u =
                MapByte(texture, 1, k.origins.layer1_row + r, k.origins.layer1_column + x);
            const std::uint8_t v =
                MapByte(texture, 1, k.origins.layer2_row + r, k.origins.layer2_column + x);
            expected = static_cast<std::uint8_t>(k.combine == PlasmaCombine::kSum ? u + v : u | v);
          }
          ASSERT_EQ(video.PlaneByte(plane, static_cast<std::uint16_t>(base + 160 * r + b)),
                    expected)
              << "row " << r << " byte " << b << " plane " << plane;
        }
      }
    }
    EXPECT_EQ(video.Word(static_cast<std::uint16_t>(base + 16000)), 0xEEEEEEEEu) << "past the page";
  }
}

// What the part did, seen from the bus while it ran.
struct Frame {
  int phase = 0;                  // 1..3
  std::uint16_t page = 0;         // PageSegment drawn into
  std::uint32_t check_ticks = 0;  // SyncTicks as the frame's check read it
  bool fade = false;              // one of the 32 frames after a flash
};

struct Observed {
  std::uint32_t entry_ticks = 0;
  std::vector<testing::DacUploadLog::Upload> uploads;
  std::vector<std::uint16_t> slide_starts;  // display start bytes of the slide-in's pans
  std::vector<Frame> frames;
  // Values seen right of the edge in each phase's frames: lowest and highest.
  std::array<int, 3> lowest = {256, 256, 256};
  std::array<int, 3> highest = {-1, -1, -1};
  int pictures_kept = 0;  // frames whose page still held the picture left of the edge
  bool first_frame_as_rule = false;
  std::uint32_t ticks_at_return = 0;
};

class PlasmaRun : public ::testing::Test {
 protected:
  Observed Run(testing::CardLeftScreen& pc) {
    Player& player = pc.player();
    PlasmaPart part(pc.cpu(), player);
    const std::vector<std::uint8_t> picture = DecodedPicture();
    const machine::VideoMemory& video = pc.pc().vga().video_memory();
    Observed seen;
    int flashes = 0;
    bool awaiting_mask_0c = false;
    int fade_frames_left = 0;

    // The page a frame drew: its values right of the edge, and the picture left of it.
    const auto look_at = [&](const Frame& frame) {
      const std::uint16_t base = static_cast<std::uint16_t>((frame.page - 0xA000) << 4);
      bool kept = true;
      for (int r = 0; r < 100; ++r) {
        for (int b = 0; b < 80; ++b) {
          for (int plane = 0; plane < 4; ++plane) {
            const std::uint8_t v =
                video.PlaneByte(plane, static_cast<std::uint16_t>(base + 160 * r + b));
            if (b < kPlasmaEdge[r]) {
              kept = kept && v == PictureByte(picture, plane, r, b);
            } else {
              seen.lowest[frame.phase - 1] = std::min<int>(seen.lowest[frame.phase - 1], v);
              seen.highest[frame.phase - 1] = std::max<int>(seen.highest[frame.phase - 1], v);
            }
          }
        }
      }
      if (kept) ++seen.pictures_kept;
      if (seen.frames.size() == 1) {
        // Phase words at 768: both layers at row 30, column 0 of the map from texture B.
        bool as_rule = true;
        for (int r = 0; r < 100; ++r)
          for (int b = kPlasmaEdge[r]; b < 80; ++b)
            for (int plane = 0; plane < 4; ++plane)
              as_rule = as_rule &&
                        video.PlaneByte(plane, static_cast<std::uint16_t>(base + 160 * r + b)) ==
                            2 * MapByte(data::kPlasmaTextureBPixels, 0, 30 + r, 2 * b + plane / 2);
        seen.first_frame_as_rule = as_rule;
      }
    };

    testing::DacUploadLog dac;
    testing::RetraceWatch watch(pc.pc().bus(), [](int) {});
    watch.OnWrite([&](std::uint16_t port, std::uint16_t value) {
      dac.OnWrite(port, value, watch.count());
      const auto& uploads = dac.uploads;
      // A flash: 144 white entries from index 0, after the entry's own white fill.
      if (port == kDacDataPort && uploads.size() > 1 && uploads.back().first == 0 &&
          uploads.back().bytes.size() == 432 &&
          std::ranges::all_of(uploads.back().bytes, [](auto v) { return v == 63; })) {
        ++flashes;
        fade_frames_left = 32;
      }
      // The slide-in's 32 pans come first; every later display start is a frame's ShowPage.
      if (port == kCrtcPort && (value & 0xFF) == 0x0D && seen.slide_starts.size() < 32)
        seen.slide_starts.push_back(value >> 8);
      const bool in_frames = seen.slide_starts.size() == 32;
      if (!in_frames || port != kSequencerPort) return;
      if (value == 0x0302) {  // a frame's drawing begins
        if (!seen.frames.empty()) look_at(seen.frames.back());
        seen.frames.push_back({flashes + 1, part.data().PlasmaPage, 0, fade_frames_left > 0});
        if (fade_frames_left > 0) --fade_frames_left;
        awaiting_mask_0c = true;
      } else if (value == 0x0C02 && awaiting_mask_0c) {
        // The last port access of the frame: the check after it reads the same SyncTicks.
        seen.frames.back().check_ticks = player.data().SyncTicks;
        awaiting_mask_0c = false;
      }
    });
    seen.entry_ticks = pc.SyncTicks();
    part.Run();
    seen.ticks_at_return = pc.SyncTicks();
    seen.uploads = dac.uploads;
    if (!seen.frames.empty()) look_at(seen.frames.back());
    ExpectExitState(pc, part);
    return seen;
  }

  static void ExpectExitState(testing::CardLeftScreen& pc, const PlasmaPart& part) {
    const machine::VgaRegisters& regs = pc.pc().vga().registers();
    const std::vector<std::uint8_t> dac = testing::DacContents(pc.pc().vga(), 256);
    EXPECT_TRUE(std::ranges::equal(std::span(dac).first(432), part.data().PlasmaPalette));
    EXPECT_TRUE(std::ranges::all_of(std::span(dac).subspan(432), [](auto v) { return v == 63; }))
        << "entries 144..255 keep the card's white";
    EXPECT_EQ(regs.PelPanning(), 0);
    EXPECT_EQ(regs.MaxScanLine(), 3);
    EXPECT_EQ(regs.Offset(), 0x50);
    EXPECT_EQ(regs.MapMask(), 0x0C);
  }
};

TEST_F(PlasmaRun, SlidesInThenRunsThreePhasesOfFlashesFadesAndFrames) {
  testing::CardLeftScreen pc;
  const Observed seen = Run(pc);
  const auto palette = data::kPlasmaPicturePalette;

  // Entry: white over 144 entries; the slide-in: 32 steps k = 31..0, the view from
  // PlasmaSlide[31] = 200 down to 0.
  ASSERT_GE(seen.uploads.size(), 33u + 2 * 33u);
  EXPECT_EQ(seen.uploads[0].bytes, std::vector<std::uint8_t>(432, 63));
  for (unsigned j = 0; j < 32; ++j)
    EXPECT_EQ(seen.uploads[1 + j].bytes, testing::FadeStepOf(FadeFromWhite, palette, 31 - j));
  ASSERT_EQ(seen.slide_starts.size(), 32u);
  for (unsigned j = 0; j < 32; ++j)
    EXPECT_EQ(seen.slide_starts[j], PlasmaPart::kPlasmaSlide[31 - j] / 4) << j;

  // Two flashes, each followed by 32 fade steps from k = 31, not 32, down to the palette.
  std::vector<std::size_t> flashes;
  for (std::size_t i = 33; i < seen.uploads.size(); ++i)
    if (seen.uploads[i].bytes == std::vector<std::uint8_t>(432, 63)) flashes.push_back(i);
  ASSERT_EQ(flashes.size(), 2u);
  for (std::size_t flash : flashes) {
    ASSERT_GE(seen.uploads.size(), flash + 33);
    for (unsigned j = 0; j < 32; ++j)
      EXPECT_EQ(seen.uploads[flash + 1 + j].bytes,
                testing::FadeStepOf(FadeFromWhite, palette, 31 - j))
          << "step " << j << " after the flash";
  }
  EXPECT_EQ(seen.uploads.size(), flashes.back() + 33) << "no uploads after the last fade";

  // The first frame shows the map from texture B with both layers at row 30, column 0.
  EXPECT_TRUE(seen.first_frame_as_rule);
  // Values right of the edge stay inside each phase's range; the picture stays left of it on
  // both pages in every frame.
  EXPECT_GE(seen.lowest[0], 2);
  EXPECT_LE(seen.highest[0], 128);
  EXPECT_GE(seen.lowest[1], 2);
  EXPECT_LE(seen.highest[1], 64);
  EXPECT_GE(seen.lowest[2], 0);
  EXPECT_LE(seen.highest[2], 31);
  EXPECT_EQ(seen.pictures_kept, static_cast<int>(seen.frames.size()));
  EXPECT_TRUE(std::ranges::any_of(seen.frames, [](const Frame& f) { return f.page == 0xA000; }));
  EXPECT_TRUE(std::ranges::any_of(seen.frames, [](const Frame& f) { return f.page == 0xA3E8; }));

  // Each phase's checks count from its own start (the entry for phase 1, the check that ended
  // the phase before for the others) and stop at the first one at least 4096 ticks past it;
  // the 32 fade frames make no check.
  std::uint32_t start = seen.entry_ticks;
  for (int phase = 1; phase <= 3; ++phase) {
    std::vector<const Frame*> checked;
    int fades = 0;
    for (const Frame& f : seen.frames) {
      if (f.phase != phase) continue;
      if (f.fade) {
        ++fades;
      } else {
        checked.push_back(&f);
      }
    }
    EXPECT_EQ(fades, phase == 1 ? 0 : 32) << "phase " << phase;
    ASSERT_FALSE(checked.empty()) << "phase " << phase;
    const std::uint32_t end = checked.back()->check_ticks;
    EXPECT_GE(static_cast<std::int32_t>(end - start), 4096) << "phase " << phase;
    if (checked.size() > 1) {
      EXPECT_LT(static_cast<std::int32_t>(checked[checked.size() - 2]->check_ticks - start), 4096)
          << "phase " << phase;
    }
    start = end;
  }
  EXPECT_EQ(seen.ticks_at_return, start);

  // The page shown last is the one before the last frame's.
  const std::uint16_t shown = pc.pc().vga().registers().StartAddress();
  EXPECT_EQ(shown, static_cast<std::uint16_t>((seen.frames.back().page ^ kFlip16000) << 4));
}

TEST_F(PlasmaRun, WithoutItsBlockItLeavesItsExitStateAtOnceAndTouchesNoFreeMemory) {
  // 150 KB: after the program's block no 4096-paragraph block is left.
  testing::CardLeftScreen pc(150);
  const std::vector<std::uint8_t> before = pc.ConventionalMemory();
  const Observed seen = Run(pc);
  EXPECT_TRUE(seen.frames.empty());
  EXPECT_LT(seen.ticks_at_return - seen.entry_ticks, 40u);
  EXPECT_EQ(pc.pc().vga().registers().StartAddress(), 0);
  EXPECT_EQ(pc.FirstChangeSince(before), std::nullopt);
}

}  // namespace
}  // namespace show
