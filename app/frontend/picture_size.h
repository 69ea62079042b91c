#pragma once

namespace app {

// The size of a picture in pixels.
struct PictureSize {
  int width;
  int height;
};

}  // namespace app
