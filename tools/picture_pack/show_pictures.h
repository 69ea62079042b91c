#pragma once

#include <string>
#include <vector>

#include "tools/picture_pack/png_io.h"

namespace picture_pack {

// A picture of the show as the program holds it, at full brightness.
struct ShowPicture {
  std::string file_name;
  IndexedImage image;
};

// Every picture of the show, taken from the compiled-in data (packed pictures go through the
// show's own decoder on a machine). A part that adds a picture adds it here.
std::vector<ShowPicture> ShowPictures();

}  // namespace picture_pack
