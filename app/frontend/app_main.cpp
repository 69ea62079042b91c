#include "app/frontend/app_main.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/common/child_process.h"
#include "app/common/output_error.h"
#include "app/common/output_names.h"
#include "app/common/stop_signals.h"
#include "app/common/text_output_file.h"
#include "app/frontend/data_file_hint.h"
#include "app/frontend/ffmpeg_recorder.h"
#include "app/frontend/live_show.h"
#include "app/frontend/live_window.h"
#include "app/frontend/machine_setup.h"
#include "app/frontend/options.h"
#include "app/frontend/png_frames_output.h"
#include "app/frontend/show_runner.h"
#include "app/frontend/timeline_writer.h"
#include "app/frontend/video_settings.h"
#include "app/frontend/wav_output.h"
#include "app/play/command_line.h"
#include "app/play/play_command.h"
#include "machine/machine.h"
#include "show/driver/show_program.h"

namespace app {
namespace {

constexpr int kExitBadOptions = 2;
constexpr int kExitFailed = 1;
constexpr const char* kDefaultRecording = "plonderijk.mp4";

machine::Picoseconds ToPicoseconds(double seconds) {
  return static_cast<machine::Picoseconds>(seconds * 1e12 + 0.5);
}

// Whether two descriptors are the same terminal (standard output and error both on it).
bool SameTerminal(int a, int b) {
  struct stat first {};
  struct stat second {};
  return isatty(a) && isatty(b) && fstat(a, &first) == 0 && fstat(b, &second) == 0 &&
         first.st_rdev == second.st_rdev;
}

// The show's DOS text on standard output. When that is the progress line's terminal, the
// line makes room for it: the text starts at the left, and the line comes back below it.
void WriteDosText(std::string_view text, ProgressDisplay* same_terminal_progress) {
  if (same_terminal_progress != nullptr) same_terminal_progress->ClearLine();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  if (same_terminal_progress != nullptr) same_terminal_progress->TextWritten(text);
}

// One line: what is wrong, and where the whole story is.
int Usage(const std::string& command, const std::string& message) {
  return ReportUsageError(command, message);
}

int Fail(const std::string& message) {
  std::cerr << "plonderijk: " << message << "\n";
  return kExitFailed;
}

// "3:20.2 (200.2 s)": to the tenth, both ways.
std::string ShowLength(double seconds) {
  auto tenths = static_cast<long>(seconds * 10 + 0.5);
  return fmt::format("{}:{:02}.{} ({}.{} s)", tenths / 600, tenths / 10 % 60, tenths % 10,
                     tenths / 10, tenths % 10);
}

// The files and the progress display of one run, alive for the run's length. Every file is
// written under a temporary name; Commit puts them all in place once all are complete.
struct RunOutputs {
  std::unique_ptr<FfmpegRecorder> recorder;
  std::unique_ptr<WavOutput> wav;
  std::unique_ptr<PngFramesOutput> frames;
  std::optional<TextOutputFile> timeline_file;
  std::unique_ptr<TimelineWriter> timeline;
  std::unique_ptr<ProgressDisplay> progress;

  // Completes the timeline (the media outputs are finished by the run). Throws OutputError.
  void Finish() {
    if (!timeline_file) return;
    if (auto closed = timeline_file->Close(); !closed) throw OutputError(closed.error());
  }
  void Commit() {
    for (MediaOutput* output :
         std::initializer_list<MediaOutput*>{recorder.get(), wav.get(), frames.get()}) {
      if (output != nullptr) output->Commit();
    }
    if (timeline_file) {
      if (auto committed = timeline_file->Commit(); !committed) {
        throw OutputError(committed.error());
      }
    }
  }
};

// Opens what the options ask for and hands it to the run loop. Throws OutputError.
void AttachOutputs(const AppOptions& options, bool with_sound, LiveShow* live,
                   show::ShowProgram& program, ShowRunner& runner, RunOutputs& outputs) {
  if (options.record_file) {
    auto settings = VideoSettingsFrom(options, *options.record_file);
    if (!settings) throw OutputError(settings.error());  // checked with the options
    outputs.recorder =
        std::make_unique<FfmpegRecorder>(*options.record_file, *settings, with_sound);
    runner.AddOutput(*outputs.recorder);
  }
  if (options.wav_file) {
    outputs.wav = std::make_unique<WavOutput>(*options.wav_file);
    runner.AddOutput(*outputs.wav);
  }
  if (options.frames_dir) {
    outputs.frames = std::make_unique<PngFramesOutput>(*options.frames_dir, FramesRaster(options));
    runner.AddOutput(*outputs.frames);
  }
  if (options.timeline_file) {
    auto opened = TextOutputFile::Open(*options.timeline_file);
    if (!opened) throw OutputError(opened.error());
    outputs.timeline_file = std::move(*opened);
    outputs.timeline =
        std::make_unique<TimelineWriter>(outputs.timeline_file->stream(), *options.timeline_file,
                                         [&runner] { return runner.Now(); });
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

// Without offline outputs: a window when there is a display, else the default recording
// (with `no_window` set to why).
std::unique_ptr<LiveShow> OpenLiveOrRecord(AppOptions& options, std::string& no_window) {
  if (options.HasOfflineOutput()) return nullptr;
  std::unique_ptr<LiveShow> live = LiveShow::Open(no_window);
  if (!live) options.record_file = kDefaultRecording;
  return live;
}

// The run's outputs may replace neither what it reads nor each other.
std::optional<std::string> ClashingOutputs(const AppOptions& options) {
  std::vector<NamedFile> outputs;
  if (options.record_file) outputs.push_back({"--record", *options.record_file});
  if (options.wav_file) outputs.push_back({"--wav", *options.wav_file});
  if (options.frames_dir) outputs.push_back({"--frames", *options.frames_dir});
  if (options.timeline_file) outputs.push_back({"--timeline", *options.timeline_file});
  // DOS finds the music by its name in any case: an output of that name would replace it.
  for (const NamedFile& output : outputs) {
    if (TakenForModuleFile(options.data_dir, output.path)) {
      return fmt::format("{} {} would overwrite the show's music; choose another name", output.role,
                         output.path.string());
    }
  }
  return OutputClash({}, outputs);
}

// After the run: whether its outputs are to be put in place, and the exit code if not.
std::optional<int> RunVerdict(const AppOptions& options, const machine::Machine::RunResult& result,
                              const ShowRunner& runner, machine::Machine& machine,
                              const StopSignals& signals) {
  if (result.not_started) {
    return Fail(
        fmt::format("the show needs {} KB of conventional memory; --dos-memory {} is too "
                    "little, so DOS did not start it",
                    machine.dos().ProgramNeedsKb(), options.dos_memory_kb));
  }
  if (signals.GiveUpRequested()) {
    std::cerr << "plonderijk: interrupted again; nothing written\n";
    return signals.ExitCode();
  }
  if (runner.Started()) return std::nullopt;
  // No frame reached the outputs: there is nothing to put in place.
  if (signals.StopRequested()) {
    std::cerr << "plonderijk: interrupted before --from; nothing written\n";
    return signals.ExitCode();
  }
  if (result.exited) {
    double end_seconds = static_cast<double>(machine.scheduler().Now()) / 1e12;
    std::cerr << fmt::format(
        "plonderijk: --from {} is past the end of the show, which lasts {}; nothing written\n",
        options.from_seconds, ShowLength(end_seconds));
  } else {
    std::cerr << fmt::format("plonderijk: --to {} comes before the first frame; nothing written\n",
                             options.to_seconds.value_or(0));
  }
  return kExitBadOptions;
}

// Runs the show with everything attached; the process exit code.
int RunShow(AppOptions& options, std::unique_ptr<LiveShow> live) {
  // The progress line, once the outputs have one and when it shares the terminal with the
  // DOS text.
  ProgressDisplay* progress_beside_text = nullptr;
  const bool shared_terminal = SameTerminal(STDOUT_FILENO, STDERR_FILENO);
  machine::Machine machine(MakeMachineConfig(
      options, [&](std::string_view text) { WriteDosText(text, progress_beside_text); }));
  show::ShowProgram program(machine.cpu());
  ShowRunner runner(machine, BoundsFrom(options));
  runner.SetSyncTicksSource([&program] { return program.SyncTicks(); });
  StopSignals signals;
  runner.SetStopFlag(&signals.StopFlag());

  int status = 0;
  try {
    RunOutputs outputs;
    AttachOutputs(options, machine.gus() != nullptr, live.get(), program, runner, outputs);
    if (shared_terminal) progress_beside_text = outputs.progress.get();
    std::signal(SIGPIPE, SIG_IGN);
    machine::Machine::RunResult result =
        runner.Run([&program](machine::Cpu&, machine::Registers& start) { program.Main(start); });
    if (std::optional<int> failed = RunVerdict(options, result, runner, machine, signals)) {
      return *failed;
    }
    outputs.Finish();
    outputs.Commit();
    if (result.exited) status = result.exit_code;
    if (signals.StopRequested()) {
      std::cerr << "plonderijk: interrupted; the outputs hold the show so far\n";
      status = signals.ExitCode();
    }
    if (outputs.recorder && outputs.recorder->Written()) {
      std::cerr << "plonderijk: wrote " << options.record_file->string() << "\n";
    } else if (outputs.recorder) {
      std::cerr << "plonderijk: the show ended before its first frame; no video written\n";
    }
  } catch (const OutputError& error) {
    return Fail(error.what());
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
  AddVersionFlag(cli);
  PlayCommand play(cli);
  if (std::optional<int> done = ParseCommandLine(cli, argc, argv)) return *done;
  if (play.Chosen()) return play.Run();
  if (auto problem = CheckOptions(options)) return Usage("plonderijk", *problem);

  if (!options.HasOfflineOutput() && !options.record_file) {
    if (auto problem = CheckWindowOptions(options); problem && LiveWindow::DisplayNamed()) {
      return Usage("plonderijk", *problem);
    }
  }
  std::string no_window;
  std::unique_ptr<LiveShow> live = OpenLiveOrRecord(options, no_window);
  if (!no_window.empty()) {
    // The default recording takes the video options given.
    if (auto problem = CheckOptions(options)) return Usage("plonderijk", *problem);
    std::cerr << "plonderijk: no display (" << no_window << "); recording the show to "
              << kDefaultRecording << " in the current directory\n";
  }
  if (auto clash = ClashingOutputs(options)) return Usage("plonderijk", *clash);
  if (options.record_file && !FindOnPath("ffmpeg")) {
    return Fail(
        "ffmpeg is not installed, and a video needs it (apt install ffmpeg); --frames "
        "DIR and --wav FILE work without it");
  }
  return RunShow(options, std::move(live));
}

}  // namespace app
