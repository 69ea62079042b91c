#include "app/png/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>

namespace app {

std::expected<std::vector<std::uint8_t>, std::string> EncodePng(
    int width, int height, std::span<const std::uint32_t> pixels) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return std::unexpected("a " + std::to_string(width) + " x " + std::to_string(height) +
                           " picture needs that many pixels, not " + std::to_string(pixels.size()));
  }
  std::vector<std::uint8_t> rgb(pixels.size() * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    rgb[3 * i] = static_cast<std::uint8_t>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(pixels[i]);
  }

  // libpng's simplified interface: no metadata chunks, no setjmp in our code.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // Compressed once, into room for the largest PNG the picture can give; libpng's fast
  // setting (no row filters, a low zlib level) keeps a frame's encoding well under its
  // 14 ms of show time, and VGA pictures, rows of runs, still compress well that way.
  image.flags |= PNG_IMAGE_FLAG_FAST;
  // The room is not cleared: only the pages the PNG fills are touched.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  auto room = std::make_unique_for_overwrite<std::uint8_t[]>(size);
  if (!png_image_write_to_memory(&image, room.get(), &size, 0, rgb.data(), 0, nullptr)) {
    std::string message = image.message;
    png_image_free(&image);
    return std::unexpected("cannot encode PNG: " + message);
  }
  return std::vector<std::uint8_t>(room.get(), room.get() + size);
}

std::expected<void, std::string> WritePng(const std::filesystem::path& path, int width, int height,
                                          std::span<const std::uint32_t> pixels) {
  auto bytes = EncodePng(width, height, pixels);
  if (!bytes) return std::unexpected(bytes.error());
  std::filesystem::path temporary = path;
  temporary += ".partial";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out.is_open())
      return std::unexpected("cannot create " + path.string() + ": " + std::strerror(errno));
    out.write(reinterpret_cast<const char*>(bytes->data()),
              static_cast<std::streamsize>(bytes->size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return std::unexpected("cannot write " + path.string());
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return std::unexpected("cannot write " + path.string() + ": " + error.message());
  }
  return {};
}

}  // namespace app
