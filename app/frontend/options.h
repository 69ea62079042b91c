#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/frontend/frame_raster.h"

namespace CLI {
class App;
}

namespace app {

// Everything the command line can set.
struct AppOptions {
  // Offline outputs; when any is given the show renders offline, as fast as the host allows.
  std::optional<std::filesystem::path> record_file;
  std::optional<double> fps;  // frame rate of the recording; none: the VGA's own
  // The recording's shape and encoding, as typed (video_settings.h turns them into settings).
  bool lossless = false;
  std::optional<int> scale;
  std::optional<std::string> video_size;   // "WIDTHxHEIGHT"
  std::optional<std::string> chroma;       // "420" or "444"
  std::optional<std::string> fps_convert;  // "drop" or "blend"
  std::optional<std::filesystem::path> wav_file;
  std::optional<std::filesystem::path> frames_dir;
  std::optional<std::string> frames_raster;  // "vga", "native" or "4:3"
  // Show time (seconds of virtual time since power-on) that bounds every offline output.
  double from_seconds = 0;
  std::optional<double> to_seconds;

  std::optional<std::filesystem::path> timeline_file;
  std::optional<double> escape_at_seconds;

  // The machine.
  std::string ultrasnd = "240,3,3,11,7";
  bool no_card = false;
  std::uint32_t card_memory_kb = 1024;
  std::uint32_t dos_memory_kb = 640;
  std::filesystem::path data_dir = ".";

  bool HasOfflineOutput() const {
    return record_file.has_value() || wav_file.has_value() || frames_dir.has_value();
  }
};

// Declares the options on `cli`, writing into `options` when it parses.
void AddOptions(CLI::App& cli, AppOptions& options);

// The raster --frames writes (and the window's S screenshot: its default).
Raster FramesRaster(const AppOptions& options);

// Checks that need more than one option at a time; returns a message for the user or nothing.
std::optional<std::string> CheckOptions(const AppOptions& options);
// Checks for a run in the window (the options that only shape a video are refused).
std::optional<std::string> CheckWindowOptions(const AppOptions& options);

}  // namespace app
