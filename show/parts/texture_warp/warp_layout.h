#pragma once

#include <cstddef>
#include <cstdint>

// Geometry of the framed texture warp: the sphere table, the pictures and where they lie in
// the 160-byte rows of the wide page. Shared by the part, its table generator and its tests.
namespace show::warp_layout {

// The sphere: radius 73 around table pixel (73, 73); an entry is 0 where the depth squared,
// 5329 - dx^2 - dy^2, is at most 64 (the disc's edge, where the lens would run wild).
inline constexpr int kRadius = 73;
inline constexpr int kRimDepthSquared = 64;

// WarpTable: plane-major (planes 3, 2, 1, 0), then 146 rows, then 37 byte columns; the entry
// of byte column c in plane p belongs to pixel 4c + p of its row.
inline constexpr int kTableRows = 146;
inline constexpr int kTableColumns = 37;
inline constexpr std::size_t kTablePlaneEntries = std::size_t{kTableRows} * kTableColumns;
inline constexpr std::size_t kTableEntries = 4 * kTablePlaneEntries;

// BallPicture and WarpLogo, plane by plane (plane 3 first), each plane rows of bytes.
inline constexpr int kBallRowBytes = 38;  // 152 pixels
inline constexpr int kBallRows = 149;
inline constexpr std::size_t kBallPlaneBytes = std::size_t{kBallRowBytes} * kBallRows;
inline constexpr int kLogoRowBytes = 43;  // 172 pixels
inline constexpr int kLogoRows = 73;
inline constexpr std::size_t kLogoPlaneBytes = std::size_t{kLogoRowBytes} * kLogoRows;

// The texture: 128 rows of 256 bytes, each 0 or 128. The map holds it twice so that a 16-bit
// sum of entry and offset always lands on it.
inline constexpr std::uint16_t kTextureBytes = 32768;
inline constexpr std::uint16_t kMapParagraphs = 4096;

// The wide page: 160-byte rows, pages of 32,000 bytes per plane.
inline constexpr std::uint16_t kRowBytes = 160;
inline constexpr std::uint16_t kPageBytes = 32000;
inline constexpr std::uint16_t kScreenFillBytes = 2 * kPageBytes;

// Positions within a page (rows, byte columns of the wide rows).
inline constexpr std::uint8_t kBackgroundColour = 83;
inline constexpr std::uint8_t kBlockColour = 84;
inline constexpr int kBlockTop = 26, kBlockBottom = 174, kBlockLeft = 100, kBlockRight = 159;
inline constexpr int kBallTop = 26, kBallLeft = 80;
inline constexpr int kLogoTop = 60, kLogoLeft = 117;
// Warp row y, byte column c lies on page row 27 + y, byte 81 + c; under it lies ball picture
// row y + 1, byte column c + 1.
inline constexpr int kWarpTop = kBallTop + 1, kWarpLeft = kBallLeft + 1;

}  // namespace show::warp_layout
