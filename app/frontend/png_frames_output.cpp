#include "app/frontend/png_frames_output.h"

#include <fmt/format.h>

#include "app/common/output_error.h"
#include "app/common/staged_file.h"
#include "app/png/png_writer.h"

namespace app {

PngFramesOutput::PngFramesOutput(const std::filesystem::path& folder, Raster raster)
    : target_(folder), folder_(StagedFolder::CreateOrThrow(folder)), rasterizer_(raster) {}

void PngFramesOutput::Commit() {
  if (auto committed = folder_.Commit(); !committed) throw OutputError(committed.error());
}

std::string PngFramesOutput::FileName(std::uint64_t frame_number) {
  return fmt::format("frame-{:06}.png", frame_number);
}

void PngFramesOutput::OnFrame(const machine::Frame& frame) {
  std::string name = FileName(frame.number);
  rasterizer_.Draw(frame, picture_);
  if (auto written = WriteFramePng(folder_.path() / name, picture_); !written) {
    throw OutputError(CannotWrite(target_ / name, written.error()));
  }
}

}  // namespace app
