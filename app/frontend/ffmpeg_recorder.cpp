#include "app/frontend/ffmpeg_recorder.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "app/common/output_error.h"
#include "app/frontend/video_frame.h"

namespace app {
namespace {

// ffmpeg reads names with a "proto:" prefix as URLs; the file: protocol keeps every name a
// local file, whatever it looks like.
std::string LocalFile(const std::filesystem::path& path) {
  return "file:" + path.string();
}

// Where the encoders' files go: beside the output, or in the temporary folder when the output
// is a device or a pipe (nothing is made in /dev).
std::filesystem::path ScratchBeside(const StagedFile& output) {
  if (!output.in_place()) return output.target();
  return std::filesystem::temp_directory_path() / "plonderijk";
}

// The VGA's frame period in its 256-colour modes: 800 × 449 dots of 25.175 MHz.
constexpr double kVgaFramePeriodSeconds = 359200.0 / 25175000.0;

}  // namespace

FfmpegRecorder::FfmpegRecorder(const std::filesystem::path& output, std::optional<double> fps,
                               bool with_sound)
    : fps_(fps),
      with_sound_(with_sound),
      output_(StagedFile::CreateOrThrow(output)),
      video_file_(StagedFile::CreateOrThrow(ScratchBeside(output_), ".video.mkv")) {
  if (with_sound_) sound_file_ = StagedFile::CreateOrThrow(ScratchBeside(output_), ".sound.m4a");
  std::string rate = fps_ ? std::to_string(*fps_) : std::string(kVgaFrameRate);
  // The frames arrive as YUV 4:2:0; "ultrafast" keeps the encoder ahead of the show on two cores.
  std::vector<std::string> encode = {"ffmpeg",
                                     "-hide_banner",
                                     "-loglevel",
                                     "error",
                                     "-f",
                                     "rawvideo",
                                     "-pixel_format",
                                     "yuv420p",
                                     "-video_size",
                                     fmt::format("{}x{}", kVideoWidth, kVideoHeight),
                                     "-framerate",
                                     rate,
                                     "-i",
                                     "pipe:0",
                                     "-c:v",
                                     "libx264",
                                     "-preset",
                                     "ultrafast",
                                     "-crf",
                                     "18",
                                     "-vf",
                                     "setsar=5/6",
                                     "-an",
                                     "-y",
                                     LocalFile(video_file_.path())};
  encoder_ = std::make_unique<ChildProcess>(encode);
  // The sound is encoded beside the video, by a second ffmpeg reading its own pipe.
  if (with_sound_) {
    sound_encoder_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "s16le", "-ar",
        std::to_string(kOutputRateHz), "-ac", "2", "-i", "pipe:0", "-c:a", "aac", "-b:a", "192k",
        "-y", LocalFile(sound_file_->path())});
  }
}

FfmpegRecorder::~FfmpegRecorder() {
  // The encoders end when their input closes; their files go with the StagedFile members.
  if (!finished_) {
    if (encoder_) encoder_->Finish();
    if (sound_encoder_) sound_encoder_->Finish();
  }
}

void FfmpegRecorder::EncoderStopped() {
  throw OutputError("ffmpeg stopped encoding " + output_.target().string());
}

void FfmpegRecorder::WriteVideoFrame(const std::vector<std::uint8_t>& picture) {
  if (!encoder_->Write(picture)) EncoderStopped();
  ++video_frames_;
}

void FfmpegRecorder::OnFrame(const machine::Frame& frame) {
  // A still picture is converted once.
  if (frame.pixels != last_pixels_ || frame.width != last_width_) {
    ToVideoYuv420(frame, converted_);
    last_pixels_.assign(frame.pixels.begin(), frame.pixels.end());
    last_width_ = frame.width;
  }
  picture_ = converted_;
  if (!fps_) return WriteVideoFrame(picture_);
  // A fixed rate: every video frame whose moment has come shows the VGA frame on screen then.
  if (!first_time_) first_time_ = frame.time;
  while (!shown_picture_.empty()) {
    double moment = static_cast<double>(video_frames_) / *fps_;
    double now = static_cast<double>(frame.time - *first_time_) / 1e12;
    if (moment >= now) break;
    WriteVideoFrame(shown_picture_);
  }
  shown_picture_.swap(picture_);
}

void FfmpegRecorder::OnSound(std::span<const machine::StereoSample> samples) {
  if (!with_sound_ || samples.empty()) return;
  if (!sound_encoder_->Write(
          std::span(reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size_bytes()))) {
    EncoderStopped();
  }
  sound_samples_ += samples.size();
}

void FfmpegRecorder::Finish() {
  if (fps_ && !shown_picture_.empty()) {
    // The last VGA frame stays on screen until the sound ends (or for one VGA frame).
    double end = with_sound_ && sound_samples_ > 0
                     ? static_cast<double>(sound_samples_) / kOutputRateHz
                     : static_cast<double>(video_frames_) / *fps_ + kVgaFramePeriodSeconds;
    do {
      WriteVideoFrame(shown_picture_);
    } while (static_cast<double>(video_frames_) / *fps_ < end);
  }
  finished_ = true;
  int status = encoder_->Finish();
  if (sound_encoder_ && sound_encoder_->Finish() != 0 && sound_samples_ > 0) status = -1;
  if (video_frames_ == 0) return;  // the program ended before the VGA showed a frame
  if (status != 0) {
    throw OutputError("ffmpeg could not encode the video or sound for " +
                      output_.target().string());
  }
  std::vector<std::string> mux = {"ffmpeg", "-hide_banner", "-loglevel",
                                  "error",  "-i",           LocalFile(video_file_.path())};
  if (with_sound_ && sound_samples_ > 0) {
    mux.push_back("-i");
    mux.push_back(LocalFile(sound_file_->path()));
    for (const char* arg : {"-map", "0:v", "-map", "1:a", "-c:a", "copy"}) mux.push_back(arg);
  }
  for (const char* arg : {"-c:v", "copy", "-movflags", "+faststart"}) mux.push_back(arg);
  if (!output_.target().has_extension()) {
    mux.push_back("-f");
    mux.push_back("mp4");
  }
  mux.push_back("-y");
  mux.push_back(LocalFile(output_.path()));
  status = RunToCompletion(mux);
  video_file_.Discard();
  if (sound_file_) sound_file_->Discard();
  if (status != 0) throw OutputError("ffmpeg could not write " + output_.target().string());
  written_ = true;
}

void FfmpegRecorder::Commit() {
  if (!written_) return;
  if (auto committed = output_.Commit(); !committed) throw OutputError(committed.error());
}

}  // namespace app
