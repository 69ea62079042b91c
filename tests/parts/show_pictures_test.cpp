// Every picture of the show: the compiled-in data matches its PNG source, and our encoder's
// record of it decodes back exactly through the show's decoder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "credits/credits_font_data.h"
#include "field/field_logo_data.h"
#include "field/field_table_data.h"
#include "logo_scroller/logo_sheet_data.h"
#include "machine/machine.h"
#include "opening_picture/title_picture_data.h"
#include "plasma/plasma_picture_data.h"
#include "show/display/picture_decoder.h"
#include "texture_tunnel/tunnel_texture_data.h"
#include "texture_warp/ball_picture_data.h"
#include "texture_warp/warp_logo_data.h"
#include "texture_warp/warp_texture_data.h"
#include "title_card/card_font_data.h"
#include "title_card/card_panel_data.h"
#include "tools/picture_pack/packed_picture_encoder.h"
#include "tools/picture_pack/planar.h"
#include "tools/picture_pack/png_io.h"

namespace show {
namespace {

picture_pack::IndexedImage Source(const std::string& path) {
  return picture_pack::ReadIndexedPng(std::string(PLONDERIJK_SOURCE_DIR) + "/" + path);
}

std::vector<std::uint8_t> Palette6(const picture_pack::IndexedImage& image, int entries) {
  std::vector<std::uint8_t> palette;
  for (int i = 0; i < entries; ++i)
    for (std::uint8_t v : image.palette[i]) palette.push_back(picture_pack::ByteToDac(v));
  return palette;
}

std::vector<std::uint8_t> Decode(std::span<const std::uint8_t> record, std::size_t size) {
  machine::Machine pc({});
  PictureDecoder decoder(pc.cpu());
  decoder.Decode(record, {0, 0x3000}, static_cast<std::uint32_t>(size));
  EXPECT_FALSE(decoder.stopped_invalid());
  std::vector<std::uint8_t> out(size);
  pc.memory().ReadBlock(0x30000, out);
  return out;
}

TEST(ShowPictures, OpeningPictureIsItsSourcePackedPlaneByPlane) {
  const picture_pack::IndexedImage title = Source("show/parts/opening_picture/data/title.png");
  const std::vector<std::uint8_t> planes = picture_pack::ToPlanes(title.pixels, 320, 200);
  EXPECT_EQ(Decode(data::kTitlePicturePacked, 64000), planes);
  EXPECT_EQ(std::vector<std::uint8_t>(data::kTitlePicturePalette.begin(),
                                      data::kTitlePicturePalette.end()),
            Palette6(title, 16));
  for (std::uint8_t c : title.pixels) ASSERT_TRUE(c >= 1 && c <= 15);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(data::kTitlePicturePalette[i], 0);  // entries 0 and 1 black
}

TEST(ShowPictures, LogoSheetIsItsSource) {
  const picture_pack::IndexedImage sheet = Source("show/parts/logo_scroller/data/logo_sheet.png");
  EXPECT_EQ(std::vector<std::uint8_t>(data::kLogoSheetPixels.begin(), data::kLogoSheetPixels.end()),
            sheet.pixels);
  EXPECT_EQ(
      std::vector<std::uint8_t>(data::kLogoSheetPalette.begin(), data::kLogoSheetPalette.end()),
      Palette6(sheet, 16));
}

TEST(ShowPictures, TunnelTextureIsItsSource) {
  const picture_pack::IndexedImage texture =
      Source("show/parts/texture_tunnel/data/tunnel_texture.png");
  EXPECT_EQ(std::vector<std::uint8_t>(data::kTunnelTexturePixels.begin(),
                                      data::kTunnelTexturePixels.end()),
            texture.pixels);
  EXPECT_EQ(std::vector<std::uint8_t>(data::kTunnelTexturePalette.begin(),
                                      data::kTunnelTexturePalette.end()),
            Palette6(texture, 256));
}

TEST(ShowPictures, PlasmaPictureIsItsSourcePackedRowByRow) {
  const picture_pack::IndexedImage picture = Source("show/parts/plasma/data/plasma_picture.png");
  EXPECT_EQ(Decode(data::kPlasmaPicturePacked, 11000), picture.pixels);
  EXPECT_EQ(std::vector<std::uint8_t>(data::kPlasmaPicturePalette.begin(),
                                      data::kPlasmaPicturePalette.end()),
            Palette6(picture, 144));
}

TEST(ShowPictures, FieldTableAndLogoAreTheirSources) {
  const picture_pack::IndexedImage table = Source("show/parts/field/data/field_table.png");
  EXPECT_EQ(
      std::vector<std::uint8_t>(data::kFieldTablePixels.begin(), data::kFieldTablePixels.end()),
      table.pixels);
  EXPECT_EQ(
      std::vector<std::uint8_t>(data::kFieldTablePalette.begin(), data::kFieldTablePalette.end()),
      Palette6(table, 256));
  const picture_pack::IndexedImage logo = Source("show/parts/field/data/field_logo.png");
  EXPECT_EQ(std::vector<std::uint8_t>(data::kFieldLogoPixels.begin(), data::kFieldLogoPixels.end()),
            picture_pack::ToPlanes(logo.pixels, 144, 10));
}

template <std::size_t N>
std::vector<std::uint8_t> Bytes(const std::array<std::uint8_t, N>& data) {
  return {data.begin(), data.end()};
}

TEST(ShowPictures, CardPanelIsItsSourcePlaneByPlaneInTheCardPalette) {
  const picture_pack::IndexedImage panel = Source("show/parts/title_card/data/card_panel.png");
  EXPECT_EQ(Bytes(data::kCardPanelPixels), picture_pack::ToPlanes(panel.pixels, 84, 200));
  EXPECT_EQ(Bytes(data::kCardPanelPalette), Palette6(panel, 98));
  for (std::uint8_t c : panel.pixels) ASSERT_LE(c, 94);
  // Entry 0, the card's background.
  EXPECT_EQ(data::kCardPanelPalette[0], 18);
  EXPECT_EQ(data::kCardPanelPalette[1], 0);
  EXPECT_EQ(data::kCardPanelPalette[2], 8);
}

// Both fonts: letter g in bytes 3g .. 3g + 2 of every 80-byte row of every plane, bytes 78
// and 79 empty, in the letter colours of the card palette.
TEST(ShowPictures, FontsAreTheirSourcesInTheLetterColours) {
  struct Font {
    const char* path;
    int height;
    std::vector<std::uint8_t> planes;
  };
  const Font fonts[] = {
      {"show/parts/title_card/data/card_font.png", 17, Bytes(data::kCardFontPixels)},
      {"show/parts/credits/data/credits_font.png", 19, Bytes(data::kCreditsFontPixels)},
  };
  for (const Font& font : fonts) {
    const picture_pack::IndexedImage image = Source(font.path);
    ASSERT_EQ(font.planes.size(), 4u * 80 * static_cast<std::size_t>(font.height)) << font.path;
    EXPECT_EQ(font.planes, picture_pack::ToPlanes(image.pixels, 320, font.height)) << font.path;
    EXPECT_EQ(Palette6(image, 98), Bytes(data::kCardPanelPalette)) << font.path;
    for (std::uint8_t c : image.pixels) ASSERT_TRUE(c == 0 || c == 69 || c >= 95) << font.path;
    for (std::size_t row = 0; row < font.planes.size(); row += 80) {
      EXPECT_EQ(font.planes[row + 78], 0) << font.path;
      EXPECT_EQ(font.planes[row + 79], 0) << font.path;
    }
    // Every letter has ink.
    for (int g = 0; g < 26; ++g) {
      int ink = 0;
      for (int y = 0; y < font.height; ++y)
        for (int x = 12 * g; x < 12 * g + 12; ++x) ink += image.pixels[320 * y + x] >= 95;
      EXPECT_GT(ink, 30) << font.path << " letter " << static_cast<char>('A' + g);
    }
  }
}

TEST(ShowPictures, WarpPicturesAreTheirSources) {
  const picture_pack::IndexedImage ball = Source("show/parts/texture_warp/data/ball.png");
  const picture_pack::IndexedImage logo = Source("show/parts/texture_warp/data/logo.png");
  const picture_pack::IndexedImage texture = Source("show/parts/texture_warp/data/texture.png");
  EXPECT_EQ(
      std::vector<std::uint8_t>(data::kBallPicturePixels.begin(), data::kBallPicturePixels.end()),
      picture_pack::ToPlanes(ball.pixels, 152, 149));
  EXPECT_EQ(std::vector<std::uint8_t>(data::kWarpLogoPixels.begin(), data::kWarpLogoPixels.end()),
            picture_pack::ToPlanes(logo.pixels, 172, 73));
  EXPECT_EQ(
      std::vector<std::uint8_t>(data::kBallPicturePalette.begin(), data::kBallPicturePalette.end()),
      Palette6(ball, 128));
  EXPECT_EQ(Decode(data::kWarpTexturePacked, 32768), texture.pixels);
}

TEST(ShowPictures, EveryPictureRoundTripsThroughOurEncoder) {
  for (const char* path :
       {"show/parts/opening_picture/data/title.png", "show/parts/logo_scroller/data/logo_sheet.png",
        "show/parts/texture_warp/data/texture.png", "show/parts/plasma/data/plasma_picture.png"}) {
    const picture_pack::IndexedImage image = Source(path);
    const std::vector<std::uint8_t> record = picture_pack::PackPicture(image.pixels);
    EXPECT_EQ(Decode(record, image.pixels.size()), image.pixels) << path;
  }
}

}  // namespace
}  // namespace show
