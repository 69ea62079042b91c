#pragma once

#include <CLI/CLI.hpp>

#include "app/play/play_options.h"

namespace app {

// `plonderijk play FILE`: plays a MOD module through the show's player on the modelled card,
// to the sound device in real time or to a WAV file as fast as the host allows.
//
//   app::PlayCommand play(cli);      // before parsing
//   CLI11_PARSE(cli, argc, argv);
//   if (play.Chosen()) return play.Run();
class PlayCommand {
 public:
  explicit PlayCommand(CLI::App& cli);
  PlayCommand(const PlayCommand&) = delete;
  PlayCommand& operator=(const PlayCommand&) = delete;

  bool Chosen() const { return command_->parsed(); }
  // Plays as asked; the process exit code: 0 played, 1 a bad module, no sound device or an
  // output that could not be written, 2 bad options (also a --start the song never plays),
  // 128 + the signal's number when a signal stopped it (the files then hold the sound so
  // far). A failed run leaves earlier files as they were. Clipping of the card's output is
  // warned of on standard error, with a level that clips nothing.
  int Run() const;

 private:
  CLI::App* command_;
  PlayOptions options_;
};

// The same without a command line.
int RunPlay(const PlayOptions& options);

}  // namespace app
