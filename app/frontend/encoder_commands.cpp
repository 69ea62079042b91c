#include "app/frontend/encoder_commands.h"

#include <cstdio>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace app {
namespace {

// ffmpeg reads names with a "proto:" prefix as URLs; the file: protocol keeps every name a
// local file, whatever it looks like.
std::string LocalFile(const std::filesystem::path& path) {
  return "file:" + path.string();
}

std::vector<std::string> Quiet() {
  return {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error"};
}

void Append(std::vector<std::string>& command, std::initializer_list<std::string> args) {
  command.insert(command.end(), args.begin(), args.end());
}

const char* VideoEncoder(const VideoSettings& settings) {
  if (settings.lossless) return "ffv1";
  return settings.container == Container::kWebm ? "libvpx-vp9" : "libx264";
}

const char* SoundEncoder(const VideoSettings& settings) {
  if (settings.lossless) return "flac";
  return settings.container == Container::kWebm ? "libopus" : "aac";
}

const char* MuxerName(Container container) {
  switch (container) {
    case Container::kMp4:
      return "mp4";
    case Container::kMov:
      return "mov";
    case Container::kMkv:
      return "matroska";
    case Container::kWebm:
      return "webm";
  }
  return "";
}

// What the encoder is told besides its name: quality and profile.
void AppendVideoQuality(std::vector<std::string>& command, const VideoSettings& settings) {
  const bool full_colour = settings.chroma == Chroma::k444;
  if (settings.lossless) {
    // Version 3 with a checksum per slice; every frame a key frame, so any can be cut out.
    Append(command, {"-level", "3", "-g", "1", "-slices", "4", "-slicecrc", "1"});
  } else if (settings.container == Container::kWebm) {
    // Constant quality; profile 1 carries 4:4:4.
    Append(command, {"-crf", "18", "-b:v", "0", "-deadline", "good", "-cpu-used", "4", "-row-mt",
                     "1", "-profile:v", full_colour ? "1" : "0"});
  } else {
    // "medium" at CRF 12: hard edges and flat colours stay clean at a third of the size that
    // the fastest preset needs for the same fidelity.
    Append(command,
           {"-preset", "medium", "-crf", "12", "-profile:v", full_colour ? "high444" : "high"});
  }
}

void AppendColourTags(std::vector<std::string>& command, ColourMatrix matrix) {
  const char* name = matrix == ColourMatrix::kBt709 ? "bt709" : "smpte170m";
  Append(command,
         {"-colorspace", name, "-color_primaries", name, "-color_trc", name, "-color_range", "tv"});
}

}  // namespace

VideoPixels VideoPixelsFor(const VideoSettings& settings, PictureSize size) {
  if (settings.lossless) return {VideoPixelFormat::kBgr0, ColourMatrix::kBt601};
  VideoPixels pixels;
  pixels.format =
      settings.chroma == Chroma::k444 ? VideoPixelFormat::kYuv444 : VideoPixelFormat::kYuv420;
  pixels.matrix = size.height >= 720 ? ColourMatrix::kBt709 : ColourMatrix::kBt601;
  return pixels;
}

std::vector<std::string> VideoEncoderCommand(const VideoSettings& settings, PictureSize size,
                                             const std::string& rate,
                                             const std::filesystem::path& file) {
  const VideoPixels pixels = VideoPixelsFor(settings, size);
  std::vector<std::string> command = Quiet();
  Append(command, {"-f", "rawvideo", "-pixel_format", FfmpegPixelFormat(pixels.format),
                   "-video_size", fmt::format("{}x{}", size.width, size.height), "-framerate", rate,
                   "-i", "pipe:0", "-c:v", VideoEncoder(settings)});
  AppendVideoQuality(command, settings);
  if (pixels.format != VideoPixelFormat::kBgr0) AppendColourTags(command, pixels.matrix);
  // The VGA raster is shown at 4:3: each of its pixels 5/6 as wide as tall.
  const bool square = settings.raster.kind == RasterKind::kSquare;
  Append(command, {"-vf", square ? "setsar=1/1" : "setsar=5/6", "-an", "-f", "matroska", "-y",
                   LocalFile(file)});
  return command;
}

std::vector<std::string> SoundEncoderCommand(const VideoSettings& settings, int rate_hz,
                                             const std::filesystem::path& file) {
  std::vector<std::string> command = Quiet();
  Append(command, {"-f", "s16le", "-ar", std::to_string(rate_hz), "-ac", "2", "-i", "pipe:0",
                   "-c:a", SoundEncoder(settings)});
  if (settings.lossless) {
    Append(command, {"-compression_level", "8"});
  } else if (settings.container == Container::kWebm) {
    Append(command, {"-b:a", "192k", "-ar", "48000"});  // Opus runs at 48 kHz
  } else {
    Append(command, {"-b:a", "256k"});
  }
  Append(command, {"-f", "matroska", "-y", LocalFile(file)});
  return command;
}

std::vector<std::string> MuxCommand(const VideoSettings& settings,
                                    const std::filesystem::path& video,
                                    const std::optional<std::filesystem::path>& sound,
                                    const std::filesystem::path& output) {
  std::vector<std::string> command = Quiet();
  Append(command, {"-i", LocalFile(video)});
  if (sound) Append(command, {"-i", LocalFile(*sound), "-map", "0:v", "-map", "1:a"});
  Append(command, {"-c", "copy"});
  if (settings.container == Container::kMp4 || settings.container == Container::kMov) {
    Append(command, {"-movflags", "+faststart"});
  }
  Append(command, {"-f", MuxerName(settings.container), "-y", LocalFile(output)});
  return command;
}

std::optional<std::string> MissingEncoders(const VideoSettings& settings) {
  FILE* list = popen("ffmpeg -hide_banner -nostdin -encoders 2>/dev/null", "r");
  if (list == nullptr) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, list)) > 0;) {
    text.append(buffer, read);
  }
  if (pclose(list) != 0 || text.empty()) return std::nullopt;
  std::vector<std::string> missing;
  for (const char* encoder : {VideoEncoder(settings), SoundEncoder(settings)}) {
    if (text.find(fmt::format(" {} ", encoder)) == std::string::npos) missing.push_back(encoder);
  }
  if (missing.empty()) return std::nullopt;
  return fmt::format("this ffmpeg has no {} encoder", fmt::join(missing, " or "));
}

}  // namespace app
