#include "app/frontend/png_frames_output.h"

#include <fmt/format.h>

#include "app/frontend/output_error.h"
#include "app/png/png_writer.h"

namespace app {

PngFramesOutput::PngFramesOutput(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  if (!std::filesystem::is_directory(folder_)) {
    throw OutputError("cannot make the folder " + folder_.string());
  }
}

std::string PngFramesOutput::FileName(std::uint64_t frame_number) {
  return fmt::format("frame-{:06}.png", frame_number);
}

void PngFramesOutput::OnFrame(const machine::Frame& frame) {
  std::filesystem::path path = folder_ / FileName(frame.number);
  if (auto written = WriteFramePng(path, frame); !written) {
    throw OutputError("cannot write " + path.string() + ": " + written.error());
  }
}

}  // namespace app
