#include "app/frontend/options.h"

#include <CLI/CLI.hpp>

#include "app/common/number_options.h"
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
  cli.add_option("--record", options.record_file, "Video through ffmpeg (H.264 and AAC)")
      ->type_name("FILE")
      ->group(offline);
  cli.add_option("--fps", options.fps,
                 "Frame rate of the video, 1 to 240 (default: the VGA's 70.086)")
      ->type_name("RATE")
      ->transform(Number(1, 240, false, "frames per second"))
      ->group(offline);
  cli.add_option("--wav", options.wav_file, "The card's sound as a WAV file")
      ->type_name("FILE")
      ->group(offline);
  cli.add_option("--frames", options.frames_dir, "Every VGA frame as a PNG file in DIR")
      ->type_name("DIR")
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
  return std::nullopt;
}

}  // namespace app
