#include "app/frontend/screenshot_writer.h"

#include <chrono>
#include <cstdio>

#include <fmt/format.h>

namespace app {

ScreenshotWriter::~ScreenshotWriter() {
  for (std::future<void>& writing : writing_) writing.wait();
}

void ScreenshotWriter::Take(const machine::Frame& frame, std::filesystem::path folder,
                            std::optional<PictureSize> size) {
  std::erase_if(writing_, [](const std::future<void>& writing) {
    return writing.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  writing_.push_back(std::async(std::launch::async, [frame, folder = std::move(folder), size] {
    auto written = SaveScreenshot(frame, folder, size);
    // One write each, so that lines from two screenshots do not mix.
    if (written) {
      fmt::print(stderr, "plonderijk: screenshot of frame {} in {}\n", frame.number,
                 written->string());
    } else {
      fmt::print(stderr, "plonderijk: no screenshot: {}\n", written.error());
    }
  }));
}

}  // namespace app
