#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/frontend/frame_raster.h"
#include "app/frontend/picture_size.h"

namespace app {

struct AppOptions;

// The file format --record writes, chosen by the name's ending.
enum class Container {
  kMp4,   // .mp4: H.264 + AAC
  kMov,   // .mov: H.264 + AAC
  kMkv,   // .mkv: H.264 + AAC, or FFV1 + FLAC (lossless)
  kWebm,  // .webm: VP9 + Opus
};

// Colour resolution of a compressed video: 4:2:0 (colour at half the size both ways, what every
// player and browser plays) or 4:4:4 (every pixel's own colour).
enum class Chroma { k420, k444 };

// How VGA frames become frames of another rate.
enum class FpsConvert {
  kDrop,   // each video frame shows the VGA frame on screen at its moment
  kBlend,  // each video frame mixes the VGA frames of its span, by how long each was shown
};

// Everything that shapes a recording.
struct VideoSettings {
  Container container = Container::kMp4;
  bool lossless = false;  // FFV1 + FLAC: RGB pixels and sound as computed
  Chroma chroma = Chroma::k420;
  Raster raster = VgaRaster();  // kVga (shown at 4:3) or kSquare
  std::optional<double> fps;    // none: one video frame per VGA frame
  FpsConvert fps_convert = FpsConvert::kDrop;
};

// The bounds of --size: even numbers, up to 8K.
inline constexpr PictureSize kSmallestVideo = {160, 120};
inline constexpr PictureSize kLargestVideo = {7680, 4320};
inline constexpr int kLargestScale = 8;

// --scale N: the 4:3 picture N × 360 lines high (3: 1440 × 1080, 6: 2880 × 2160).
inline PictureSize ScaledVideoSize(int scale) {
  return {480 * scale, 360 * scale};
}

// "WIDTHxHEIGHT" within the bounds above, both even; nothing for any other text.
std::optional<PictureSize> ParseVideoSize(std::string_view text);

// The container that a file name's ending asks for, in any case; nothing for another ending.
std::optional<Container> ContainerFor(const std::filesystem::path& file);

// The settings the options ask for with `record_file`; a one-line message when they do not fit
// together (an unknown ending, --lossless outside .mkv, --scale with --size, ...).
std::expected<VideoSettings, std::string> VideoSettingsFrom(
    const AppOptions& options, const std::filesystem::path& record_file);

}  // namespace app
