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

// The files and the progress display of one run, alive for the run's length.
struct RunOutputs {
  std::unique_ptr<FfmpegRecorder> recorder;
  std::unique_ptr<WavOutput> wav;
  std::unique_ptr<PngFramesOutput> frames;
  std::ofstream timeline_file;
  std::unique_ptr<TimelineWriter> timeline;
  std::unique_ptr<ProgressDisplay> progress;
};

// Opens what the options ask for and hands it to the run loop. Throws OutputError.
void AttachOutputs(const AppOptions& options, bool with_sound, LiveShow* live,
                   show::ShowProgram& program, ShowRunner& runner, RunOutputs& outputs) {
  if (options.record_file) {
    outputs.recorder =
        std::make_unique<FfmpegRecorder>(*options.record_file, options.fps, with_sound);
    runner.AddOutput(*outputs.recorder);
  }
  if (options.wav_file) {
    outputs.wav = std::make_unique<WavOutput>(*options.wav_file);
    runner.AddOutput(*outputs.wav);
  }
  if (options.frames_dir) {
    outputs.frames = std::make_unique<PngFramesOutput>(*options.frames_dir);
    runner.AddOutput(*outputs.frames);
  }
  if (options.timeline_file) {
    outputs.timeline_file.open(*options.timeline_file, std::ios::trunc);
    if (!outputs.timeline_file) {
      throw OutputError("cannot write " + options.timeline_file->string());
    }
    outputs.timeline =
        std::make_unique<TimelineWriter>(outputs.timeline_file, [&runner] { return runner.Now(); });
    program.SetStepObserver(outputs.timeline.get());
  }
  if (live != nullptr) {
    runner.SetLive(live);
  } else {
    double end = options.to_seconds.value_or(program.ExpectedLengthSeconds());
    outputs.progress = std::make_unique<ProgressDisplay>(std::cerr, isatty(STDERR_FILENO) != 0,
                                                         options.from_seconds, end);
    runner.SetProgress(outputs.progress.get());
  }
}

RunBounds BoundsFrom(const AppOptions& options) {
  RunBounds bounds;
  bounds.from = ToPicoseconds(options.from_seconds);
  if (options.to_seconds) bounds.to = ToPicoseconds(*options.to_seconds);
  if (options.escape_at_seconds) bounds.escape_at = ToPicoseconds(*options.escape_at_seconds);
  return bounds;
}

// Without offline outputs: a window when there is a display, else the default recording.
std::unique_ptr<LiveShow> OpenLiveOrRecord(AppOptions& options) {
  if (options.HasOfflineOutput()) return nullptr;
  std::string why;
  std::unique_ptr<LiveShow> live = LiveShow::Open(why);
  if (!live) {
    options.record_file = kDefaultRecording;
    std::cerr << "plonderijk: no display (" << why << "); recording the show to "
              << kDefaultRecording << " in the current directory\n";
  }
  return live;
}

// Runs the show with everything attached; the process exit code.
int RunShow(AppOptions& options, std::unique_ptr<LiveShow> live) {
  machine::Machine machine(MakeMachineConfig(options, WriteDosText));
  show::ShowProgram program(machine.cpu());
  ShowRunner runner(machine, BoundsFrom(options));
  runner.SetSyncTicksSource([&program] { return program.SyncTicks(); });
  runner.SetStopFlag(&interrupted);

  int status = 0;
  try {
    RunOutputs outputs;
    AttachOutputs(options, machine.gus() != nullptr, live.get(), program, runner, outputs);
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
    if (outputs.recorder && outputs.recorder->Written()) {
      std::cerr << "plonderijk: wrote " << options.record_file->string() << "\n";
    } else if (outputs.recorder) {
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

  std::unique_ptr<LiveShow> live = OpenLiveOrRecord(options);
  if (options.record_file && !FindOnPath("ffmpeg")) {
    std::cerr << "plonderijk: ffmpeg is not installed, and a video needs it (apt install "
                 "ffmpeg); --frames DIR and --wav FILE work without it\n";
    return kExitOutputFailed;
  }
  return RunShow(options, std::move(live));
}

}  // namespace app
