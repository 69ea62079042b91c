#pragma once

#include <cstdint>

#include "credits/credits_font_data.h"
#include "credits/credits_text_data.h"
#include "field/field_logo_data.h"
#include "field/field_sine_data.h"
#include "field/field_table_data.h"
#include "logo_scroller/logo_sheet_data.h"
#include "opening_picture/title_picture_data.h"
#include "plasma/plasma_picture_data.h"
#include "plasma/plasma_sine_data.h"
#include "plasma/plasma_texture_a_data.h"
#include "plasma/plasma_texture_b_data.h"
#include "show/parts/field/field_part.h"
#include "show/parts/fractal_zoom/fractal_part.h"
#include "show/parts/title_card/card_scripts.h"
#include "texture_tunnel/tunnel_table_data.h"
#include "texture_tunnel/tunnel_texture_data.h"
#include "texture_warp/ball_picture_data.h"
#include "texture_warp/warp_logo_data.h"
#include "texture_warp/warp_table_data.h"
#include "texture_warp/warp_texture_data.h"
#include "title_card/card_font_data.h"
#include "title_card/card_panel_data.h"

// How large the program is as DOS loads it: code and compiled-in data. It fixes the size of
// the program's memory block before the driver shrinks it to the top of its stack, and so how
// much conventional memory is left for the module's patterns and the parts' 64 KB blocks.
namespace show::program_image {

// Code of every subsystem, the plasma's and the warp's written-out loops included.
inline constexpr std::uint32_t kCodeBytes = 48 * 1024;

// Data of the subsystems: built parts by the size of their compiled-in tables and pictures;
// the others by the sizes their data models give.
inline constexpr std::uint32_t kDriverBytes = 600 + 2 * 768;
inline constexpr std::uint32_t kPlayerBytes = 5 * 1024;  // PlayerData with its tables
inline constexpr std::uint32_t kLogoScrollerBytes =
    sizeof(data::kLogoSheetPixels) + sizeof(data::kLogoSheetPalette) + 160;
inline constexpr std::uint32_t kOpeningPictureBytes =
    sizeof(data::kTitlePicturePacked) + sizeof(data::kTitlePicturePalette) + 64;
// Panel, slide table, palette and its work copy, script table, BlockDelay, font, scripts.
inline constexpr std::uint32_t kTitleCardBytes =
    sizeof(data::kCardPanelPixels) + 32 + 2 * sizeof(data::kCardPanelPalette) + 6 * 2 + 4 +
    sizeof(data::kCardFontPixels) + sizeof(card_scripts::kAssembled.bytes);
// TunnelPage, TunnelOffset, TunnelTable, texture, palette and its work copy.
inline constexpr std::uint32_t kTunnelBytes = 4 + sizeof(data::kTunnelTable) +
                                              sizeof(data::kTunnelTexturePixels) +
                                              2 * sizeof(data::kTunnelTexturePalette);
// WarpTable, packed texture, ball and logo pictures, palette; start time, WarpOffset and
// WarpPage (8), WarpSlide (64), the palette's work copy (384).
inline constexpr std::uint32_t kWarpBytes =
    sizeof(data::kWarpTable) + sizeof(data::kWarpTexturePacked) + sizeof(data::kBallPicturePixels) +
    sizeof(data::kWarpLogoPixels) + sizeof(data::kBallPicturePalette) + 8 + 64 + 384;
// PlasmaPage, PlasmaPhases, PlasmaSine, PlasmaSlide, the palette and its work copy, the two
// textures, the packed picture, PlasmaEdge.
inline constexpr std::uint32_t kPlasmaBytes =
    2 + 8 + sizeof(data::kPlasmaSine) + 64 + 2 * sizeof(data::kPlasmaPicturePalette) +
    sizeof(data::kPlasmaTextureAPixels) + sizeof(data::kPlasmaTextureBPixels) +
    sizeof(data::kPlasmaPicturePacked) + 100;
// FieldTable, FieldSine, FieldLogo, FieldPalette, the card palette's copy and work copy.
inline constexpr std::uint32_t kFieldBytes =
    sizeof(data::kFieldTablePixels) + sizeof(data::kFieldSine) + sizeof(data::kFieldLogoPixels) +
    sizeof(data::kFieldTablePalette) + 2 * FieldPart::kCardPaletteBytes + 16;
// FractalPalette, the card palette's copy and work copy, FractalC, counters, CurtainBands.
inline constexpr std::uint32_t kFractalBytes =
    sizeof(FractalPart::kFractalPalette) + 2 * FractalPart::kCardPaletteBytes + 48;
// Six 16-bit variables (the plane offset among them), the text, the font, the card palette
// with its work copy, CreditsPan and PresetWord.
inline constexpr std::uint32_t kCreditsBytes = 6 * 2 + sizeof(data::kCreditsText) +
                                               sizeof(data::kCreditsFontPixels) +
                                               2 * sizeof(data::kCardPanelPalette) + 32 + 2;

inline constexpr std::uint32_t kBytes = kCodeBytes + kDriverBytes + kPlayerBytes +
                                        kLogoScrollerBytes + kOpeningPictureBytes +
                                        kTitleCardBytes + kTunnelBytes + kWarpBytes + kPlasmaBytes +
                                        kFieldBytes + kFractalBytes + kCreditsBytes;

}  // namespace show::program_image

namespace show {
inline constexpr std::uint32_t kProgramImageBytes = program_image::kBytes;
}  // namespace show
