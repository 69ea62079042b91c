#include <CLI/CLI.hpp>

#include "app/play/command_line.h"
#include "app/play/play_command.h"

int main(int argc, char** argv) {
  CLI::App cli("plonderijk-play: a MOD module through the show's player", "plonderijk-play");
  cli.require_subcommand(1);
  app::AddVersionFlag(cli);
  app::PlayCommand play(cli);
  if (std::optional<int> done = app::ParseCommandLine(cli, argc, argv)) return *done;
  return play.Run();
}
