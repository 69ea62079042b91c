// Turns an indexed-colour PNG of the show's art into compiled-in data: a generated header and
// source with the pixels (row by row, or plane by plane for the unchained screen), optionally
// packed as a PackedPicture record by our encoder, and the palette as 6-bit DAC values.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tools/picture_pack/packed_picture_encoder.h"
#include "tools/picture_pack/planar.h"
#include "tools/picture_pack/png_io.h"

namespace {

struct Options {
  std::string png;
  std::string name;
  std::string header;
  std::string source;
  int width = 0;
  int height = 0;
  int colours = 256;
  int lowest_colour = 0;
  bool planar = false;
  bool packed = false;
};

std::string ByteList(std::span<const std::uint8_t> bytes) {
  std::ostringstream out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out << (i % 24 == 0 ? "\n    " : " ") << static_cast<int>(bytes[i]) << ',';
  }
  return out.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error(path + ": cannot write");
}

void Bake(const Options& o) {
  const picture_pack::IndexedImage image = picture_pack::ReadIndexedPng(o.png);
  if (image.width != o.width || image.height != o.height) {
    throw std::runtime_error(o.png + ": is " + std::to_string(image.width) + " x " +
                             std::to_string(image.height) + ", expected " +
                             std::to_string(o.width) + " x " + std::to_string(o.height));
  }
  if (static_cast<int>(image.palette.size()) < o.colours) {
    throw std::runtime_error(o.png + ": palette has fewer than " + std::to_string(o.colours) +
                             " entries");
  }
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const int c = image.pixels[i];
    if (c >= o.colours || c < o.lowest_colour) {
      throw std::runtime_error(o.png + ": pixel (" + std::to_string(i % o.width) + ", " +
                               std::to_string(i / o.width) + ") has colour " + std::to_string(c) +
                               ", outside " + std::to_string(o.lowest_colour) + ".." +
                               std::to_string(o.colours - 1));
    }
  }
  if (o.planar && o.width % 4 != 0)
    throw std::runtime_error(o.png + ": width is not a multiple of 4");

  std::vector<std::uint8_t> data =
      o.planar ? picture_pack::ToPlanes(image.pixels, o.width, o.height) : image.pixels;
  const char* layout = o.planar ? "plane by plane, plane 3 first" : "row by row";
  std::string kind = "Pixels";
  if (o.packed) {
    data = picture_pack::PackPicture(data);
    kind = "Packed";
  }
  std::vector<std::uint8_t> palette;
  for (int i = 0; i < o.colours; ++i)
    for (std::uint8_t v : image.palette[i]) palette.push_back(picture_pack::ByteToDac(v));

  const std::string k = "k" + o.name;
  const std::string note =
      "// Generated from " + o.png + " by plonderijk-bake-picture. Do not edit.\n";
  std::ostringstream h;
  h << note << "#pragma once\n\n#include <array>\n#include <cstdint>\n\nnamespace show::data {\n\n"
    << "inline constexpr int " << k << "Width = " << o.width << ";\n"
    << "inline constexpr int " << k << "Height = " << o.height << ";\n"
    << "// " << (o.packed ? "PackedPicture record of the pixels, " : "Colour indices, ") << layout
    << ".\n"
    << "extern const std::array<std::uint8_t, " << data.size() << "> " << k << kind << ";\n"
    << "// " << o.colours << " palette entries of red, green, blue, 6-bit DAC values.\n"
    << "extern const std::array<std::uint8_t, " << palette.size() << "> " << k << "Palette;\n\n"
    << "}  // namespace show::data\n";
  const std::string header_name = std::filesystem::path(o.header).filename().string();
  std::ostringstream c;
  c << note << "#include \"" << header_name << "\"\n\nnamespace show::data {\n\n"
    << "const std::array<std::uint8_t, " << data.size() << "> " << k << kind << " = {"
    << ByteList(data) << "\n};\n\n"
    << "const std::array<std::uint8_t, " << palette.size() << "> " << k << "Palette = {"
    << ByteList(palette) << "\n};\n\n}  // namespace show::data\n";
  WriteFile(o.header, h.str());
  WriteFile(o.source, c.str());
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Turns an indexed-colour PNG of the show's art into compiled-in C++ data."};
  Options o;
  app.add_option("--png", o.png, "indexed-colour PNG source")->required()->check(CLI::ExistingFile);
  app.add_option("--name", o.name, "name of the data in C++ (e.g. LogoSheet)")->required();
  app.add_option("--header", o.header, "generated header to write")->required();
  app.add_option("--source", o.source, "generated source to write")->required();
  app.add_option("--width", o.width, "expected width in pixels")->required();
  app.add_option("--height", o.height, "expected height in pixels")->required();
  app.add_option("--colours", o.colours, "palette entries kept; pixels must lie below")
      ->check(CLI::Range(1, 256));
  app.add_option("--lowest-colour", o.lowest_colour, "lowest colour index a pixel may use")
      ->check(CLI::Range(0, 255));
  app.add_flag("--planar", o.planar, "store plane by plane for the unchained screen");
  app.add_flag("--packed", o.packed, "store as a PackedPicture record");
  CLI11_PARSE(app, argc, argv);
  try {
    Bake(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "plonderijk-bake-picture: %s\n", e.what());
    return 1;
  }
  return 0;
}
