#include <CLI/CLI.hpp>

#include "app/play/play_command.h"

int main(int argc, char** argv) {
  CLI::App cli("plonderijk-play: a MOD module through the show's player");
  cli.require_subcommand(1);
  app::PlayCommand play(cli);
  CLI11_PARSE(cli, argc, argv);
  return play.Run();
}
