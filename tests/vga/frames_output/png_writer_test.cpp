#include "app/png/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <vector>

namespace app {
namespace {

std::vector<std::uint8_t> DecodeRgb(const std::vector<std::uint8_t>& png, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return rgb;
}

TEST(PngWriter, EncodesTheExactColoursAndTheSameBytesEveryTime) {
  const std::vector<std::uint32_t> pixels = {0x000000, 0xFF0000, 0x00AA55,
                                             0x123456, 0xFFFFFF, 0x0000FF};
  auto first = EncodePng(3, 2, pixels);
  auto second = EncodePng(3, 2, pixels);
  ASSERT_TRUE(first.has_value()) << first.error();
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(*first, *second);
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb = DecodeRgb(*first, width, height);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(rgb, (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xAA, 0x55,
                                            0x12, 0x34, 0x56, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF}));
}

TEST(PngWriter, AWholeFrameComesBackExactly) {
  // 640 x 400 as the VGA delivers it: runs of doubled pixels beside noise, all colours.
  std::vector<std::uint32_t> pixels(640 * 400);
  std::uint32_t noise = 12345;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    noise = noise * 1664525u + 1013904223u;
    pixels[i] = (i / 640) % 3 == 0 ? (noise >> 8) : static_cast<std::uint32_t>((i / 8) * 0x010203);
  }
  auto png = EncodePng(640, 400, pixels);
  ASSERT_TRUE(png.has_value()) << png.error();
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb = DecodeRgb(*png, width, height);
  ASSERT_EQ(rgb.size(), pixels.size() * 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    std::uint32_t decoded = (rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
    ASSERT_EQ(decoded, pixels[i] & 0xFFFFFF) << "pixel " << i;
  }
}

TEST(PngWriter, RefusesAPixelCountThatDoesNotMatchTheSize) {
  const std::vector<std::uint32_t> pixels(5);
  EXPECT_FALSE(EncodePng(3, 2, pixels).has_value());
  EXPECT_FALSE(EncodePng(0, 0, {}).has_value());
}

TEST(PngWriter, WritesTheFileWholeOrReportsWhyNot) {
  std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "png_writer_test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  machine::Frame frame;
  frame.width = 2;
  frame.height = 1;
  frame.pixels = {0x102030, 0x405060};
  auto written = WriteFramePng(folder / "frame.png", frame);
  ASSERT_TRUE(written.has_value()) << written.error();
  EXPECT_EQ(std::filesystem::file_size(folder / "frame.png"),
            EncodePng(2, 1, frame.pixels)->size());
  EXPECT_FALSE(std::filesystem::exists(folder / "frame.png.partial"));

  auto missing = WriteFramePng(folder / "no such folder" / "frame.png", frame);
  ASSERT_FALSE(missing.has_value());
  EXPECT_NE(missing.error().find("no such folder"), std::string::npos) << missing.error();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace app
