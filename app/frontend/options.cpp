#include "app/frontend/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "app/common/number_options.h"
#include "app/frontend/video_settings.h"
#include "app/frontend/window_keys.h"

namespace app {

namespace {

// The longest stretch of show time an option may name: a day (the show lasts minutes).
constexpr double kLongestShowSeconds = 86400;

// The ULTRASND value goes into the program's environment as SET would put it there, from a
// DOS command line of at most 127 characters.
CLI::Validator FitsTheEnvironment() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        if (value.size() <= 114) return "";
        return "longer than the 114 characters a DOS SET command can give it";
      },
      "");
}

// One of `words`, as typed.
CLI::Validator OneOfWords(std::vector<std::string> words) {
  return CLI::Validator(
      [words](std::string& text) -> std::string {
        if (std::ranges::find(words, text) != words.end()) return "";
        std::string list;
        for (std::size_t i = 0; i < words.size(); ++i) {
          if (i > 0) list += i + 1 == words.size() ? " or " : ", ";
          list += words[i];
        }
        return fmt::format("{} is not {}", text, list);
      },
      "");
}

CLI::Validator VideoSize() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (ParseVideoSize(text)) return "";
        return fmt::format("{} is not WIDTHxHEIGHT in even numbers from {}x{} to {}x{}", text,
                           kSmallestVideo.width, kSmallestVideo.height, kLargestVideo.width,
                           kLargestVideo.height);
      },
      "");
}

// The first of the options that shape a video, when one is given.
std::optional<std::string> VideoOptionGiven(const AppOptions& options) {
  if (options.fps) return "--fps";
  if (options.fps_convert) return "--fps-convert";
  if (options.lossless) return "--lossless";
  if (options.scale) return "--scale";
  if (options.video_size) return "--size";
  if (options.chroma) return "--chroma";
  return std::nullopt;
}

}  // namespace

void AddOptions(CLI::App& cli, AppOptions& options) {
  cli.description(
      "Plays the Plonderijk show on a software PC with a VGA and a Gravis Ultrasound.\n"
      "With a display it runs in a window with sound (keys below). With --record, --wav or\n"
      "--frames it renders offline, as fast as it can; without a display it records\n"
      "plonderijk.mp4 in the current directory.");
  // A footer given as a function stays with this command (subcommands copy a plain one).
  cli.footer([] {
    return "Keys in the window:\n" + WindowKeysHelp() +
           "Every other key goes to the PC's keyboard, Escape included: the show listens\n"
           "for Escape during the credits, which it ends early.";
  });

  auto* offline = "Offline output";
  cli.add_option("--record", options.record_file,
                 "Video through ffmpeg; the name's ending picks the format: .mp4, .mov\n"
                 "(H.264 + AAC), .mkv (H.264 + AAC, or FFV1 + FLAC with --lossless),\n"
                 ".webm (VP9 + Opus)")
      ->type_name("FILE")
      ->group(offline);
  cli.add_flag("--lossless", options.lossless,
               "FFV1 + FLAC in .mkv: every pixel as --frames writes it (RGB), the\n"
               "sound as computed")
      ->group(offline);
  cli.add_option("--scale", options.scale,
                 "Square pixels, 480N x 360N (3: 1440x1080, 6: 2880x2160), N from 1\n"
                 "to 8 (default: 640x400, shown at 4:3)")
      ->type_name("N")
      ->transform(WholeNumber(1, kLargestScale))
      ->group(offline);
  cli.add_option("--size", options.video_size,
                 "Square pixels at this size, the 4:3 picture as large as fits in the\n"
                 "middle, black bars beside it (1920x1080); even, up to 7680x4320")
      ->type_name("WxH")
      ->transform(VideoSize())
      ->group(offline);
  cli.add_option("--chroma", options.chroma,
                 "Colour of H.264 and VP9: 420 plays everywhere (default), 444 keeps\n"
                 "each pixel's colour (High 4:4:4, for archives and editors)")
      ->type_name("420|444")
      ->transform(OneOfWords({"420", "444"}))
      ->group(offline);
  cli.add_option("--fps", options.fps,
                 "Frame rate of the video, 1 to 240 (default: the VGA's 70.086)")
      ->type_name("RATE")
      ->transform(Number(1, 240, false, "frames per second"))
      ->group(offline);
  cli.add_option("--fps-convert", options.fps_convert,
                 "How VGA frames become --fps frames: drop (default) shows the VGA\n"
                 "frame on screen at each video frame's moment; blend mixes the VGA\n"
                 "frames of its span by the time each was on screen")
      ->type_name("drop|blend")
      ->transform(OneOfWords({"drop", "blend"}))
      ->group(offline);
  cli.add_option("--wav", options.wav_file, "The card's sound as a WAV file")
      ->type_name("FILE")
      ->group(offline);
  cli.add_option("--frames", options.frames_dir,
                 "Every VGA frame as a PNG file in DIR, 640x400 (text mode without\n"
                 "the ninth dot column)")
      ->type_name("DIR")
      ->group(offline);
  cli.add_option("--frames-raster", options.frames_raster,
                 "Size of the PNGs: vga 640x400 (default); native 720x400 in text\n"
                 "mode, 640x400 in graphics; 4:3 640x480 square pixels")
      ->type_name("vga|native|4:3")
      ->transform(OneOfWords({"vga", "native", "4:3"}))
      ->group(offline);
  cli.add_option("--from", options.from_seconds, "Show time at which the outputs begin")
      ->type_name("SECONDS")
      ->transform(Number(0, kLongestShowSeconds, false, "seconds"))
      ->group(offline);
  cli.add_option("--to", options.to_seconds, "Show time at which the run ends")
      ->type_name("SECONDS")
      ->transform(Number(0, kLongestShowSeconds, true, "seconds"))
      ->group(offline);

  auto* show = "Show";
  cli.add_option("--timeline", options.timeline_file,
                 "One JSON line per step: name, frame, time, SyncTicks")
      ->type_name("FILE")
      ->group(show);
  cli.add_option("--escape-at", options.escape_at_seconds,
                 "Press Escape at this show time (ends the credits early)")
      ->type_name("SECONDS")
      ->transform(Number(0, kLongestShowSeconds, false, "seconds"))
      ->group(show);

  auto* pc = "Machine";
  cli.add_option("--ultrasnd", options.ultrasnd,
                 "ULTRASND variable (port,dma,dma,irq,irq); the card sits at that port and\n"
                 "irq; \"\" for none")
      ->type_name("VALUE")
      ->check(FitsTheEnvironment())
      ->capture_default_str()
      ->group(pc);
  cli.add_flag("--no-card", options.no_card, "No Ultrasound in the PC")->group(pc);
  cli.add_option("--card-memory", options.card_memory_kb, "Card memory: 256, 512, 768 or 1024")
      ->type_name("KB")
      ->transform(OneOf({256, 512, 768, 1024}))
      ->capture_default_str()
      ->group(pc);
  cli.add_option("--dos-memory", options.dos_memory_kb, "Conventional memory, 64 to 640")
      ->type_name("KB")
      ->transform(WholeNumber(64, 640))
      ->capture_default_str()
      ->group(pc);
  cli.add_option("--data", options.data_dir, "The show's current directory (has zmr-plon.dat)")
      ->type_name("DIR")
      ->check(CLI::ExistingDirectory.description(""))
      ->capture_default_str()
      ->group(pc);
}

std::optional<std::string> CheckOptions(const AppOptions& options) {
  if (options.to_seconds && *options.to_seconds <= options.from_seconds) {
    return "--to must be later than --from";
  }
  if (options.record_file) {
    auto settings = VideoSettingsFrom(options, *options.record_file);
    if (!settings) return settings.error();
  } else if (auto given = VideoOptionGiven(options); given && options.HasOfflineOutput()) {
    // Without any output the run records its default video when there is no display; the
    // window refuses them itself (CheckWindowOptions).
    return *given + " shapes the video of --record; give --record FILE";
  }
  if (options.frames_raster && !options.frames_dir) {
    return "--frames-raster shapes the PNGs of --frames; give --frames DIR";
  }
  return std::nullopt;
}

std::optional<std::string> CheckWindowOptions(const AppOptions& options) {
  if (auto given = VideoOptionGiven(options)) {
    return *given + " shapes the video of --record, not the window; give --record FILE";
  }
  return std::nullopt;
}

Raster FramesRaster(const AppOptions& options) {
  if (options.frames_raster == "native") return NativeRaster();
  if (options.frames_raster == "4:3") return SquareRaster({640, 480});
  return VgaRaster();
}

}  // namespace app
