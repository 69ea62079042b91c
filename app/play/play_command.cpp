#include "app/play/play_command.h"

#include <fmt/format.h>

#include <csignal>
#include <memory>

#include "app/play/flac_encoder.h"
#include "app/play/module_session.h"
#include "app/play/play_report.h"
#include "app/play/sound_sink.h"

namespace app {

namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) {
  interrupted = 1;
}

int Fail(const PlayOptions& options, const std::string& message) {
  fmt::print(stderr, "plonderijk play: {}: {}\n", options.module_file.string(), message);
  return 1;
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
  command_->add_option("--seconds", options_.seconds, "Stop after this many seconds")
      ->check(CLI::PositiveNumber);
  command_->add_option("--rows", options_.rows_file,
                       "Write one line per row played: output sample, order position, row");
  command_->add_option("--rate", options_.file_rate_hz, "Sample rate of the WAV or FLAC file")
      ->check(CLI::Range(8000, 192000))
      ->capture_default_str();
  command_->add_flag("-q,--quiet", options_.quiet, "Print nothing but errors");
}

int PlayCommand::Run() const {
  return RunPlay(options_);
}

int RunPlay(const PlayOptions& options) {
  std::string error;
  std::unique_ptr<SoundSink> sink;
  std::unique_ptr<FlacEncoder> flac;
  bool live = false;
  if (options.wav_file && options.flac_file) {
    return Fail(options, "choose one of --wav and --flac");
  }
  if (options.wav_file) {
    auto wav = std::make_unique<WavSink>(options.file_rate_hz);
    if (!wav->Open(*options.wav_file, error)) return Fail(options, error);
    sink = std::move(wav);
  } else if (options.flac_file) {
    flac = std::make_unique<FlacEncoder>(options.file_rate_hz);
    if (!flac->Start(*options.flac_file, error)) return Fail(options, error);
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
  interrupted = 0;
  auto previous = std::signal(SIGINT, OnInterrupt);
  ModuleSession session(options, *sink, report, [] { return interrupted != 0; });
  SessionResult result = session.Run();
  std::signal(SIGINT, previous);
  report.Finish(result);
  if (!result.ok) return Fail(options, result.error);
  if (!report.CloseRowsFile(error)) return Fail(options, error);
  return 0;
}

}  // namespace app
