#include "app/frontend/video_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <fmt/format.h>

#include "app/frontend/options.h"

namespace app {
namespace {

std::optional<int> ParseEvenWithin(std::string_view text, int min, int max) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < min || value > max || value % 2 != 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<PictureSize> ParseVideoSize(std::string_view text) {
  std::size_t by = text.find('x');
  if (by == std::string_view::npos) return std::nullopt;
  auto width = ParseEvenWithin(text.substr(0, by), kSmallestVideo.width, kLargestVideo.width);
  auto height = ParseEvenWithin(text.substr(by + 1), kSmallestVideo.height, kLargestVideo.height);
  if (!width || !height) return std::nullopt;
  return PictureSize{*width, *height};
}

std::optional<Container> ContainerFor(const std::filesystem::path& file) {
  std::string ending = file.extension().string();
  std::ranges::transform(ending, ending.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ending == ".mp4") return Container::kMp4;
  if (ending == ".mov") return Container::kMov;
  if (ending == ".mkv") return Container::kMkv;
  if (ending == ".webm") return Container::kWebm;
  return std::nullopt;
}

std::expected<VideoSettings, std::string> VideoSettingsFrom(
    const AppOptions& options, const std::filesystem::path& record_file) {
  VideoSettings settings;
  std::optional<Container> container = ContainerFor(record_file);
  if (!container) {
    return std::unexpected(fmt::format(
        "--record {}: the name must end in .mp4, .mov, .mkv or .webm, which picks the format",
        record_file.string()));
  }
  settings.container = *container;
  settings.lossless = options.lossless;
  if (settings.lossless && settings.container != Container::kMkv) {
    return std::unexpected(
        fmt::format("--lossless writes FFV1 and FLAC, which only .mkv holds; --record {} cannot",
                    record_file.string()));
  }
  if (options.chroma) {
    if (settings.lossless) {
      return std::unexpected("--chroma is for H.264 and VP9; --lossless keeps every pixel in RGB");
    }
    settings.chroma = *options.chroma == "444" ? Chroma::k444 : Chroma::k420;
  }
  if (options.scale && options.video_size) {
    return std::unexpected("--scale and --size both set the video's size; give one");
  }
  if (options.scale) settings.raster = SquareRaster(ScaledVideoSize(*options.scale));
  if (options.video_size) {
    // Checked when parsed.
    settings.raster = SquareRaster(ParseVideoSize(*options.video_size).value_or(kSmallestVideo));
  }
  settings.fps = options.fps;
  if (options.fps_convert) {
    if (!options.fps) {
      return std::unexpected("--fps-convert says how to reach the rate of --fps; give --fps too");
    }
    settings.fps_convert = *options.fps_convert == "blend" ? FpsConvert::kBlend : FpsConvert::kDrop;
  }
  return settings;
}

}  // namespace app
