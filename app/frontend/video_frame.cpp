#include "app/frontend/video_frame.h"

namespace app {

void ToVideoRgb(const machine::Frame& frame, std::vector<std::uint8_t>& rgb) {
  rgb.assign(static_cast<std::size_t>(kVideoWidth) * kVideoHeight * 3, 0);
  if (frame.width <= 0 || frame.height <= 0) return;
  std::uint8_t* out = rgb.data();
  for (int y = 0; y < kVideoHeight; ++y) {
    int source_y = static_cast<int>(static_cast<long>(y) * frame.height / kVideoHeight);
    const std::uint32_t* row =
        frame.pixels.data() + static_cast<std::size_t>(source_y) * frame.width;
    for (int x = 0; x < kVideoWidth; ++x) {
      int source_x = static_cast<int>(static_cast<long>(x) * frame.width / kVideoWidth);
      std::uint32_t pixel = row[source_x];
      *out++ = static_cast<std::uint8_t>(pixel >> 16);
      *out++ = static_cast<std::uint8_t>(pixel >> 8);
      *out++ = static_cast<std::uint8_t>(pixel);
    }
  }
}

}  // namespace app
