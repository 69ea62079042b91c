#include "app/play/play_command.h"

#include <fmt/format.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <optional>
#include <vector>

#include "app/common/number_options.h"
#include "app/common/output_names.h"
#include "app/common/staged_file.h"
#include "app/common/stop_signals.h"
#include "app/play/command_line.h"
#include "app/play/flac_encoder.h"
#include "app/play/module_session.h"
#include "app/play/play_report.h"
#include "app/play/sound_sink.h"
#include "app/play/volume_advice.h"

namespace app {

namespace {

constexpr int kExitFailed = 1;
// The longest sound --seconds asks for: a day.
constexpr double kLongestSeconds = 86400;

int Fail(const PlayOptions& options, const std::string& message) {
  fmt::print(stderr, "plonderijk play: {}: {}\n", options.module_file.string(), message);
  return kExitFailed;
}

int Usage(const std::string& message) {
  return ReportUsageError("plonderijk play", message);
}

// The output files may replace neither the module nor each other.
std::optional<std::string> ClashingOutputs(const PlayOptions& options) {
  std::vector<NamedFile> inputs = {{"the module it plays", options.module_file}};
  std::vector<NamedFile> outputs;
  if (options.wav_file && !options.WavToStandardOutput()) {
    outputs.push_back({"--wav", *options.wav_file});
  }
  if (options.flac_file) outputs.push_back({"--flac", *options.flac_file});
  if (options.rows_file) outputs.push_back({"--rows", *options.rows_file});
  return OutputClash(inputs, outputs);
}

// One warning when the card's output clipped more than a trace, with a level that does not.
// The level named is the estimate from the loudest sum: safe, and cautious by a few levels
// at most where channel volumes shrink unevenly. Playing the song again to find the highest
// clean level would multiply the time a file takes to write.
void WarnOfClipping(const PlayOptions& options, const SessionResult& played) {
  const machine::gus::OutputLevels& levels = played.levels;
  std::optional<int> level = LevelWithoutClipping(options.volume, levels.peak);
  if (auto warning = ClippingWarning(levels, level)) {
    fmt::print(stderr, "plonderijk play: warning: {}\n", *warning);
  }
}

}  // namespace

PlayCommand::PlayCommand(CLI::App& cli) {
  command_ = cli.add_subcommand("play", "Play a MOD module through the show's player and card");
  command_->add_option("file", options_.module_file, "The module (MOD; 4 to 32 channels)")
      ->required()
      ->check(CLI::ExistingFile);
  command_->add_option("--wav", options_.wav_file,
                       "Write the sound to this WAV file instead of playing it; - for standard "
                       "output (not a terminal)");
  command_->add_option("--flac", options_.flac_file,
                       "Write the sound to this FLAC file (through ffmpeg)");
  command_->add_option("--seconds", options_.seconds, "Stop after this many seconds (up to 86400)")
      ->transform(Number(0, kLongestSeconds, true, "seconds"));
  command_->add_option("--rows", options_.rows_file,
                       "Write one line per row played: output sample, order position, row");
  command_
      ->add_option("--rate", options_.file_rate_hz,
                   "Sample rate of the WAV or FLAC file, 8000 to 192000")
      ->transform(WholeNumber(8000, 192000))
      ->capture_default_str();
  command_
      ->add_option("--volume", options_.volume,
                   "The player's master volume, 0 to 64, as the show sets it (64)")
      ->type_name("LEVEL")
      ->transform(WholeNumber(0, 64));
  command_
      ->add_option("--loop", options_.loops,
                   "Play the song N times: at its end the player goes on as the module says "
                   "(back to position 0, or where a jump leads), 1 to 1000")
      ->type_name("N")
      ->transform(WholeNumber(1, 1000));
  command_
      ->add_option("--start", options_.start_order,
                   "Begin the sound at this order position (the song before it plays unheard)")
      ->type_name("ORDER")
      ->transform(WholeNumber(0, 127));
  command_->add_flag("-q,--quiet", options_.quiet, "Print nothing but errors");
  AddVersionFlag(*command_);
}

int PlayCommand::Run() const {
  return RunPlay(options_);
}

int RunPlay(const PlayOptions& options) {
  if (options.wav_file && options.flac_file) return Usage("choose one of --wav and --flac");
  if (options.WavToStandardOutput() && isatty(STDOUT_FILENO)) {
    return Usage(
        "--wav - writes the sound to standard output, which is a terminal; send it "
        "to a file or a program (--wav - > out.wav)");
  }
  if (auto clash = ClashingOutputs(options)) return Usage(*clash);

  // From here a signal stops the run rather than the process, so that no temporary stays.
  StopSignals signals;
  // Files go to temporary names first: a run that fails leaves the earlier ones as they were.
  std::string error;
  std::optional<StagedFile> sound_file;
  if ((options.wav_file && !options.WavToStandardOutput()) || options.flac_file) {
    auto staged = StagedFile::Create(options.wav_file ? *options.wav_file : *options.flac_file);
    if (!staged) return Fail(options, staged.error());
    sound_file = std::move(*staged);
  }
  std::unique_ptr<SoundSink> sink;
  bool live = false;
  if (options.WavToStandardOutput()) {
    auto wav = std::make_unique<WavSink>(options.file_rate_hz);
    wav->OpenStandardOutput();
    // A reader that goes away must show as an error, not end this process.
    std::signal(SIGPIPE, SIG_IGN);
    sink = std::move(wav);
  } else if (options.wav_file) {
    auto wav = std::make_unique<WavSink>(options.file_rate_hz);
    if (!wav->Open(*sound_file, error)) return Fail(options, error);
    sink = std::move(wav);
  } else if (options.flac_file) {
    auto flac = std::make_unique<FlacEncoder>(options.file_rate_hz);
    if (!flac->Start(*sound_file, error)) return Fail(options, error);
    sink = std::move(flac);
  } else {
    std::unique_ptr<SdlAudioOutput> device = SdlAudioOutput::Open(error);
    if (!device) {
      // Not the module's fault: no file name in front.
      fmt::print(stderr,
                 "plonderijk play: {}; write the sound to a file instead (--wav OUT.wav) or "
                 "to a player (--wav - | aplay)\n",
                 error);
      return kExitFailed;
    }
    sink = std::make_unique<DeviceSink>(std::move(device));
    live = true;
  }
  // With the sound on standard output, what play has to say goes to standard error.
  PlayReport report(sink->rate_hz(), live, options.quiet,
                    options.WavToStandardOutput() ? stderr : stdout);
  if (options.rows_file && !report.OpenRowsFile(*options.rows_file, error)) {
    return Fail(options, error);
  }
  ModuleSession session(options, *sink, report, [&signals] { return signals.StopRequested(); });
  SessionResult result = session.Run();
  report.Finish(result);
  if (signals.GiveUpRequested()) {
    fmt::print(stderr, "plonderijk play: interrupted again; nothing written\n");
    return signals.ExitCode();
  }
  if (!result.ok) return result.bad_options ? Usage(result.error) : Fail(options, result.error);
  if (!report.CloseRowsFile(error)) return Fail(options, error);
  if (sound_file) {
    if (auto committed = sound_file->Commit(); !committed) return Fail(options, committed.error());
  }
  if (!report.CommitRowsFile(error)) return Fail(options, error);
  if (!options.quiet) WarnOfClipping(options, result);
  return signals.ExitCode();
}

}  // namespace app
