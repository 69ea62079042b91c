#pragma once

#include <filesystem>
#include <future>
#include <optional>
#include <vector>

#include "app/frontend/screenshot.h"
#include "machine/vga/frame.h"

namespace app {

// Takes screenshots for the live show without holding it up: the frame is copied and the PNG
// encoded and written on a thread of its own (a large one takes longer than the sound that is
// queued ahead), which then says on standard error where it went. Destruction waits for every
// screenshot still being written.
class ScreenshotWriter {
 public:
  ScreenshotWriter() = default;
  ScreenshotWriter(const ScreenshotWriter&) = delete;
  ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;
  ~ScreenshotWriter();

  // See SaveScreenshot for the name and the size.
  void Take(const machine::Frame& frame, std::filesystem::path folder,
            std::optional<PictureSize> size);

 private:
  std::vector<std::future<void>> writing_;
};

}  // namespace app
