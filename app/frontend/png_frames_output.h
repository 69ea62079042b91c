#pragma once

#include <filesystem>

#include "app/common/staged_folder.h"
#include "app/frontend/media_output.h"

namespace app {

// --frames: every VGA frame as a PNG at the size the VGA delivers it (640 × 400, or 720 × 400
// in text mode; a monitor shows either at 4:3), named by its frame number: frame-000123.png.
// The frames gather in a temporary folder beside the target; Commit moves them in (making the
// folder when it does not exist), so a failed run leaves the folder as it was.
class PngFramesOutput : public MediaOutput {
 public:
  // Throws OutputError when the temporary folder cannot be made beside `folder` (its parent
  // does not exist or cannot be written) or `folder` is not a folder.
  explicit PngFramesOutput(const std::filesystem::path& folder);

  void OnFrame(const machine::Frame& frame) override;
  void OnSound(std::span<const machine::StereoSample>) override {}
  void Finish() override {}
  void Commit() override;

  static std::string FileName(std::uint64_t frame_number);

 private:
  std::filesystem::path target_;
  StagedFolder folder_;
};

}  // namespace app
