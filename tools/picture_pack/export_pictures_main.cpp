// plonderijk-export-pictures OUTDIR: writes every picture of the show, as compiled into the
// program, to PNG files at full brightness, so that a person can look at them.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/picture_pack/show_pictures.h"

int main(int argc, char** argv) {
  CLI::App app{"Writes every picture of the show as a PNG file, at full brightness."};
  std::filesystem::path out_dir;
  app.add_option("OUTDIR", out_dir, "folder for the PNG files (created if missing)")->required();
  CLI11_PARSE(app, argc, argv);

  std::error_code error;
  std::filesystem::create_directories(out_dir, error);
  if (error) {
    std::fprintf(stderr, "plonderijk-export-pictures: %s: %s\n", out_dir.c_str(),
                 error.message().c_str());
    return 1;
  }
  try {
    for (const auto& picture : picture_pack::ShowPictures()) {
      const std::filesystem::path path = out_dir / picture.file_name;
      picture_pack::WriteIndexedPng(path, picture.image);
      std::printf("%s (%d x %d)\n", path.c_str(), picture.image.width, picture.image.height);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "plonderijk-export-pictures: %s\n", e.what());
    return 1;
  }
  return 0;
}
