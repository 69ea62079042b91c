#include "app/play/play_command.h"

#include <fmt/format.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/common/number_options.h"
#include "app/common/output_names.h"
#include "app/common/staged_file.h"
#include "app/common/stop_signals.h"
#include "app/play/flac_encoder.h"
#include "app/play/module_session.h"
#include "app/play/play_report.h"
#include "app/play/sound_sink.h"

namespace app {

namespace {

constexpr int kExitBadOptions = 2;
constexpr int kExitFailed = 1;
// The longest sound --seconds asks for: a day.
constexpr double kLongestSeconds = 86400;

int Fail(const PlayOptions& options, const std::string& message) {
  fmt::print(stderr, "plonderijk play: {}: {}\n", options.module_file.string(), message);
  return kExitFailed;
}

int Usage(const std::string& message) {
  fmt::print(stderr, "plonderijk play: {} (see plonderijk play --help)\n", message);
  return kExitBadOptions;
}

// The output files may replace neither the module nor each other.
std::optional<std::string> ClashingOutputs(const PlayOptions& options) {
  std::vector<NamedFile> inputs = {{"the module it plays", options.module_file}};
  std::vector<NamedFile> outputs;
  if (options.wav_file) outputs.push_back({"--wav", *options.wav_file});
  if (options.flac_file) outputs.push_back({"--flac", *options.flac_file});
  if (options.rows_file) outputs.push_back({"--rows", *options.rows_file});
  return OutputClash(inputs, outputs);
}

}  // namespace

PlayCommand::PlayCommand(CLI::App& cli) {
  command_ = cli.add_subcommand("play", "Play a MOD module through the show's player and card");
  command_->add_option("file", options_.module_file, "The module (MOD; 4 to 32 channels)")
      ->required()
      ->check(CLI::ExistingFile);
  command_->add_option("--wav", options_.wav_file,
                       "Write the sound to this WAV file instead of playing it");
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
  command_->add_flag("-q,--quiet", options_.quiet, "Print nothing but errors");
}

int PlayCommand::Run() const {
  return RunPlay(options_);
}

int RunPlay(const PlayOptions& options) {
  if (options.wav_file && options.flac_file) return Usage("choose one of --wav and --flac");
  if (auto clash = ClashingOutputs(options)) return Usage(*clash);

  // From here a signal stops the run rather than the process, so that no temporary stays.
  StopSignals signals;
  // Files go to temporary names first: a run that fails leaves the earlier ones as they were.
  std::string error;
  std::optional<StagedFile> sound_file;
  if (options.wav_file || options.flac_file) {
    auto staged = StagedFile::Create(options.wav_file ? *options.wav_file : *options.flac_file);
    if (!staged) return Fail(options, staged.error());
    sound_file = std::move(*staged);
  }
  std::unique_ptr<SoundSink> sink;
  bool live = false;
  if (options.wav_file) {
    auto wav = std::make_unique<WavSink>(options.file_rate_hz);
    if (!wav->Open(*sound_file, error)) return Fail(options, error);
    sink = std::move(wav);
  } else if (options.flac_file) {
    auto flac = std::make_unique<FlacEncoder>(options.file_rate_hz);
    if (!flac->Start(*sound_file, error)) return Fail(options, error);
    sink = std::move(flac);
  } else {
    std::unique_ptr<SdlAudioOutput> device = SdlAudioOutput::Open(error);
    if (!device) return Fail(options, error + "; write a file instead with --wav OUT.wav");
    sink = std::make_unique<DeviceSink>(std::move(device));
    live = true;
  }
  PlayReport report(sink->rate_hz(), live, options.quiet);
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
  if (!result.ok) return Fail(options, result.error);
  if (!report.CloseRowsFile(error)) return Fail(options, error);
  if (sound_file) {
    if (auto committed = sound_file->Commit(); !committed) return Fail(options, committed.error());
  }
  if (!report.CommitRowsFile(error)) return Fail(options, error);
  return signals.ExitCode();
}

}  // namespace app
