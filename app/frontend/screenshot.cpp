#include "app/frontend/screenshot.h"

#include <fmt/format.h>

#include "app/frontend/frame_raster.h"
#include "app/frontend/new_file.h"
#include "app/frontend/sharp_scaler.h"
#include "app/png/png_writer.h"

namespace app {

std::expected<std::filesystem::path, std::string> SaveScreenshot(
    const machine::Frame& frame, const std::filesystem::path& folder,
    std::optional<PictureSize> size) {
  std::string stem = fmt::format("plonderijk-frame-{:06}", frame.number);
  std::expected<std::vector<std::uint8_t>, std::string> png;
  if (size && (size->width <= 0 || size->height <= 0)) {
    return std::unexpected(fmt::format("no picture at {} x {}", size->width, size->height));
  }
  if (size) {
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(size->width) * size->height);
    SharpScaler scaler;
    scaler.Scale(frame.pixels, frame.width, frame.height, scaled.data(), size->width, size->width,
                 size->height);
    stem += fmt::format("-{}x{}", size->width, size->height);
    png = EncodePng(size->width, size->height, scaled);
  } else {
    // Drawn as --frames draws it by default, so that the bytes are the same.
    machine::Frame picture;
    FrameRasterizer(VgaRaster()).Draw(frame, picture);
    png = EncodePng(picture.width, picture.height, picture.pixels);
  }
  if (!png) return std::unexpected(png.error());
  return WriteNewFile(folder, stem, ".png", *png);
}

}  // namespace app
