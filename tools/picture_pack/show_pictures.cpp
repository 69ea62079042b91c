#include "tools/picture_pack/show_pictures.h"

#include <array>
#include <cstdio>
#include <span>

#include "credits/credits_font_data.h"
#include "field/field_logo_data.h"
#include "field/field_table_data.h"
#include "logo_scroller/logo_sheet_data.h"
#include "machine/machine.h"
#include "opening_picture/title_picture_data.h"
#include "plasma/plasma_picture_data.h"
#include "plasma/plasma_texture_a_data.h"
#include "plasma/plasma_texture_b_data.h"
#include "show/display/picture_decoder.h"
#include "show/parts/logo_scroller/logo_scroller.h"
#include "texture_tunnel/tunnel_texture_data.h"
#include "texture_warp/ball_picture_data.h"
#include "texture_warp/warp_logo_data.h"
#include "texture_warp/warp_texture_data.h"
#include "title_card/card_font_data.h"
#include "title_card/card_panel_data.h"
#include "tools/picture_pack/planar.h"

namespace picture_pack {

namespace {

std::vector<std::array<std::uint8_t, 3>> WidenPalette(std::span<const std::uint8_t> dac) {
  std::vector<std::array<std::uint8_t, 3>> palette;
  for (std::size_t i = 0; i + 2 < dac.size(); i += 3)
    palette.push_back({DacToByte(dac[i]), DacToByte(dac[i + 1]), DacToByte(dac[i + 2])});
  return palette;
}

// Expands a PackedPicture with the show's decoder, in a machine's memory as the show does.
std::vector<std::uint8_t> Unpack(std::span<const std::uint8_t> record, std::size_t size) {
  machine::Machine pc({});
  const machine::FarPtr source{0, 0x2000}, destination{0, 0x4000};
  pc.memory().WriteBlock(source.Linear(), record);
  show::PictureDecoder decoder(pc.cpu());
  decoder.Decode(source, destination);
  std::vector<std::uint8_t> out(size);
  pc.memory().ReadBlock(destination.Linear(), out);
  return out;
}

void AddLogo(std::vector<ShowPicture>& pictures) {
  using show::LogoScroller;
  const auto palette = WidenPalette(show::data::kLogoSheetPalette);
  IndexedImage sheet{show::data::kLogoSheetWidth,
                     show::data::kLogoSheetHeight,
                     {show::data::kLogoSheetPixels.begin(), show::data::kLogoSheetPixels.end()},
                     palette};
  pictures.push_back({"logo_sheet.png", sheet});
  for (int f = 0; f < 11; ++f) {
    IndexedImage frame{LogoScroller::kFrameWidth, LogoScroller::kFrameHeight, {}, palette};
    const std::size_t offset = LogoScroller::kLogoFrameOffsets[f];
    for (int y = 0; y < LogoScroller::kFrameHeight; ++y)
      for (int x = 0; x < LogoScroller::kFrameWidth; ++x)
        frame.pixels.push_back(sheet.pixels[offset + y * LogoScroller::kSheetWidth + x]);
    char name[32];
    std::snprintf(name, sizeof name, "logo_frame_%02d.png", f);
    pictures.push_back({name, frame});
  }
}

void AddOpeningPicture(std::vector<ShowPicture>& pictures) {
  using namespace show::data;
  const std::vector<std::uint8_t> planes =
      Unpack(kTitlePicturePacked, kTitlePictureWidth * kTitlePictureHeight);
  pictures.push_back({"opening_picture.png",
                      {kTitlePictureWidth, kTitlePictureHeight,
                       FromPlanes(planes, kTitlePictureWidth, kTitlePictureHeight),
                       WidenPalette(kTitlePicturePalette)}});
}

void AddTunnelTexture(std::vector<ShowPicture>& pictures) {
  using namespace show::data;
  pictures.push_back({"tunnel_texture.png",
                      {kTunnelTextureWidth,
                       kTunnelTextureHeight,
                       {kTunnelTexturePixels.begin(), kTunnelTexturePixels.end()},
                       WidenPalette(kTunnelTexturePalette)}});
}

// The plasma's picture in its palette, and its textures as their PNG sources show them.
void AddPlasma(std::vector<ShowPicture>& pictures) {
  using namespace show::data;
  pictures.push_back({"plasma_picture.png",
                      {kPlasmaPictureWidth, kPlasmaPictureHeight,
                       Unpack(kPlasmaPicturePacked, kPlasmaPictureWidth * kPlasmaPictureHeight),
                       WidenPalette(kPlasmaPicturePalette)}});
  pictures.push_back({"plasma_texture_a.png",
                      {kPlasmaTextureAWidth,
                       kPlasmaTextureAHeight,
                       {kPlasmaTextureAPixels.begin(), kPlasmaTextureAPixels.end()},
                       WidenPalette(kPlasmaTextureAPalette)}});
  pictures.push_back({"plasma_texture_b.png",
                      {kPlasmaTextureBWidth,
                       kPlasmaTextureBHeight,
                       {kPlasmaTextureBPixels.begin(), kPlasmaTextureBPixels.end()},
                       WidenPalette(kPlasmaTextureBPalette)}});
}

// A picture the part keeps plane by plane, in the card palette.
template <std::size_t N>
void AddPlanar(std::vector<ShowPicture>& pictures, const char* file_name, int width, int height,
               const std::array<std::uint8_t, N>& planes) {
  pictures.push_back({file_name,
                      {width, height, FromPlanes(planes, width, height),
                       WidenPalette(show::data::kCardPanelPalette)}});
}

// FieldTable in FieldPalette, and FieldLogo (stored plane by plane) in the same colours.
void AddField(std::vector<ShowPicture>& pictures) {
  using namespace show::data;
  const auto palette = WidenPalette(kFieldTablePalette);
  pictures.push_back({"field_table.png",
                      {kFieldTableWidth,
                       kFieldTableHeight,
                       {kFieldTablePixels.begin(), kFieldTablePixels.end()},
                       palette}});
  pictures.push_back({"field_logo.png",
                      {kFieldLogoWidth, kFieldLogoHeight,
                       FromPlanes(kFieldLogoPixels, kFieldLogoWidth, kFieldLogoHeight), palette}});
}

void AddWarpPictures(std::vector<ShowPicture>& pictures) {
  using namespace show::data;
  const auto palette = WidenPalette(kBallPicturePalette);
  pictures.push_back(
      {"warp_ball.png",
       {kBallPictureWidth, kBallPictureHeight,
        FromPlanes(kBallPicturePixels, kBallPictureWidth, kBallPictureHeight), palette}});
  pictures.push_back({"warp_logo.png",
                      {kWarpLogoWidth, kWarpLogoHeight,
                       FromPlanes(kWarpLogoPixels, kWarpLogoWidth, kWarpLogoHeight), palette}});
  pictures.push_back({"warp_texture.png",
                      {kWarpTextureWidth, kWarpTextureHeight,
                       Unpack(kWarpTexturePacked, kWarpTextureWidth * kWarpTextureHeight),
                       WidenPalette(kWarpTexturePalette)}});
}

}  // namespace

std::vector<ShowPicture> ShowPictures() {
  using namespace show::data;
  std::vector<ShowPicture> pictures;
  AddLogo(pictures);
  AddOpeningPicture(pictures);
  AddTunnelTexture(pictures);
  AddPlasma(pictures);
  AddField(pictures);
  AddPlanar(pictures, "card_panel.png", kCardPanelWidth, kCardPanelHeight, kCardPanelPixels);
  AddPlanar(pictures, "card_font.png", kCardFontWidth, kCardFontHeight, kCardFontPixels);
  AddPlanar(pictures, "credits_font.png", kCreditsFontWidth, kCreditsFontHeight,
            kCreditsFontPixels);
  AddWarpPictures(pictures);
  return pictures;
}

}  // namespace picture_pack
