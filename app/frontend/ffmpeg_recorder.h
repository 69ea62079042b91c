#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "app/common/child_process.h"
#include "app/common/staged_file.h"
#include "app/frontend/media_output.h"

namespace app {

// Records a video through ffmpeg: the frames go raw through a pipe into an H.264 encoder and
// the sound through another into an AAC encoder, each into a hidden file beside the output;
// at the end a short ffmpeg run puts the two streams together, into a temporary file that
// Commit puts in place. The finished file appears only when all of it succeeds.
class FfmpegRecorder : public MediaOutput {
 public:
  // `fps`: the video's frame rate; none: one video frame per VGA frame at the VGA's rate.
  // Throws OutputError when the files cannot be made beside `output` or ffmpeg cannot start.
  FfmpegRecorder(const std::filesystem::path& output, std::optional<double> fps, bool with_sound);
  ~FfmpegRecorder() override;

  // Both throw OutputError once an encoder has stopped taking input.
  void OnFrame(const machine::Frame& frame) override;
  void OnSound(std::span<const machine::StereoSample> samples) override;
  void Finish() override;
  void Commit() override;
  // Whether Finish made the file (not when the run ended before the first frame).
  bool Written() const { return written_; }

  // The VGA's frame rate in its 256-colour modes: 25.175 MHz / (800 × 449).
  static constexpr const char* kVgaFrameRate = "25175000/359200";

 private:
  void WriteVideoFrame(const std::vector<std::uint8_t>& picture);
  [[noreturn]] void EncoderStopped();

  std::optional<double> fps_;
  bool with_sound_;
  StagedFile output_;
  StagedFile video_file_;  // the encoders' files, never put in place
  std::optional<StagedFile> sound_file_;
  std::unique_ptr<ChildProcess> encoder_;
  std::unique_ptr<ChildProcess> sound_encoder_;
  bool finished_ = false;
  bool written_ = false;

  // Frame-rate conversion: the frame on screen, and how many video frames were written.
  std::vector<std::uint8_t> picture_;    // the frame as the encoder takes it
  std::vector<std::uint8_t> converted_;  // the last frame converted, and its pixels
  std::vector<std::uint32_t> last_pixels_;
  int last_width_ = 0;
  std::vector<std::uint8_t> shown_picture_;  // the VGA frame on screen (fixed frame rate)
  std::optional<machine::Picoseconds> first_time_;
  machine::Picoseconds shown_since_ = 0;
  std::uint64_t video_frames_ = 0;
  std::uint64_t sound_samples_ = 0;
};

}  // namespace app
