#include "app/frontend/app_main.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "app/frontend/data_file_hint.h"
#include "app/frontend/ffmpeg_recorder.h"
#include "app/frontend/live_show.h"
#include "app/frontend/machine_setup.h"
#include "app/frontend/options.h"
#include "app/frontend/output_error.h"
#include "app/frontend/png_frames_output.h"
#include "app/frontend/show_runner.h"
#include "app/frontend/timeline_writer.h"
#include "app/frontend/wav_output.h"
#include "app/play/play_command.h"
#include "machine/machine.h"
#include "show/driver/show_program.h"

namespace app {
namespace {

constexpr int kExitBadOptions = 2;
constexpr int kExitOutputFailed = 1;
constexpr int kExitInterrupted = 130;  // as a shell reports Ctrl+C
constexpr const char* kDefaultRecording = "plonderijk.mp4";

// Set by Ctrl+C: the render ends at the next frame and keeps what it has made.
std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int) {
  if (interrupted.exchange(true)) std::_Exit(130);  // a second Ctrl+C ends at once
}

machine::Picoseconds ToPicoseconds(double seconds) {
  return static_cast<machine::Picoseconds>(seconds * 1e12 + 0.5);
}

void WriteDosText(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

int Usage(CLI::App& cli, const std::string& message) {
  std::cerr << "plonderijk: " << message << "\n\n" << cli.help();
  return kExitBadOptions;
}

}  // namespace

int RunPlonderijk(int argc, char** argv) {
  AppOptions options;
  CLI::App cli("plonderijk", "plonderijk");
  AddOptions(cli, options);
  PlayCommand play(cli);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << (play.Chosen() ? cli.get_subcommand("play")->help() : cli.help());
    return 0;
  } catch (const CLI::ParseError& error) {
    return Usage(play.Chosen() ? *cli.get_subcommand("play") : cli, error.what());
  }
  if (play.Chosen()) return play.Run();
  if (auto problem = CheckOptions(options)) return Usage(cli, *problem);

  // Without offline outputs: a window when there is a display, else the default recording.
  std::unique_ptr<LiveShow> live;
  if (!options.HasOfflineOutput()) {
    std::string why;
    live = LiveShow::Open(why);
    if (!live) {
      options.record_file = kDefaultRecording;
      std::cerr << "plonderijk: no display (" << why << "); recording the show to "
                << kDefaultRecording << " in the current directory\n";
    }
  }
  if (options.record_file && !FindOnPath("ffmpeg")) {
    std::cerr << "plonderijk: ffmpeg is not installed, and a video needs it (apt install "
                 "ffmpeg); --frames DIR and --wav FILE work without it\n";
    return kExitOutputFailed;
  }

  machine::Machine machine(MakeMachineConfig(options, WriteDosText));
  show::ShowProgram program(machine.cpu());
  RunBounds bounds;
  bounds.from = ToPicoseconds(options.from_seconds);
  if (options.to_seconds) bounds.to = ToPicoseconds(*options.to_seconds);
  if (options.escape_at_seconds) bounds.escape_at = ToPicoseconds(*options.escape_at_seconds);
  ShowRunner runner(machine, bounds);
  runner.SetSyncTicksSource([&program] { return program.SyncTicks(); });
  runner.SetStopFlag(&interrupted);

  int status = 0;
  try {
    bool with_sound = machine.gus() != nullptr;
    std::unique_ptr<FfmpegRecorder> recorder;
    std::unique_ptr<WavOutput> wav;
    std::unique_ptr<PngFramesOutput> frames;
    if (options.record_file) {
      recorder = std::make_unique<FfmpegRecorder>(*options.record_file, options.fps, with_sound);
      runner.AddOutput(*recorder);
    }
    if (options.wav_file) {
      wav = std::make_unique<WavOutput>(*options.wav_file);
      runner.AddOutput(*wav);
    }
    if (options.frames_dir) {
      frames = std::make_unique<PngFramesOutput>(*options.frames_dir);
      runner.AddOutput(*frames);
    }
    std::ofstream timeline_file;
    std::unique_ptr<TimelineWriter> timeline;
    if (options.timeline_file) {
      timeline_file.open(*options.timeline_file, std::ios::trunc);
      if (!timeline_file) throw OutputError("cannot write " + options.timeline_file->string());
      timeline =
          std::make_unique<TimelineWriter>(timeline_file, [&runner] { return runner.Now(); });
      program.SetStepObserver(timeline.get());
    }
    std::unique_ptr<ProgressDisplay> progress;
    if (live) {
      runner.SetLive(live.get());
    } else {
      double end = options.to_seconds.value_or(program.ExpectedLengthSeconds());
      progress = std::make_unique<ProgressDisplay>(std::cerr, isatty(STDERR_FILENO) != 0,
                                                   options.from_seconds, end);
      runner.SetProgress(progress.get());
    }

    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, OnInterrupt);
    machine::Machine::RunResult result =
        runner.Run([&program](machine::Cpu&, machine::Registers& start) { program.Main(start); });
    std::signal(SIGINT, SIG_DFL);
    if (result.exited) status = result.exit_code;
    if (interrupted) {
      std::cerr << "plonderijk: interrupted; the outputs hold the show so far\n";
      status = kExitInterrupted;
    }
    if (recorder && recorder->Written()) {
      std::cerr << "plonderijk: wrote " << options.record_file->string() << "\n";
    } else if (recorder) {
      std::cerr << "plonderijk: the show ended before its first frame; no video written\n";
    }
  } catch (const OutputError& error) {
    std::cerr << "plonderijk: " << error.what() << "\n";
    return kExitOutputFailed;
  }
  // The show says only that the module did not load; say which file and how to make it.
  if (program.CardFound() && !HasModuleFile(options.data_dir)) {
    std::cerr << MissingModuleFileLine(options.data_dir) << "\n";
  }
  return status;
}

}  // namespace app
