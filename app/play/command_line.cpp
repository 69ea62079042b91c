#include "app/play/command_line.h"

#include <fmt/format.h>

#include <cstdio>

namespace app {

namespace {

// The command the parse reached: the program, then each subcommand given ("plonderijk play").
const CLI::App* ChosenCommand(const CLI::App& cli, std::string& name) {
  name = cli.get_name();
  const CLI::App* command = &cli;
  for (bool deeper = true; deeper;) {
    deeper = false;
    for (const CLI::App* sub : command->get_subcommands()) {
      name += " " + sub->get_name();
      command = sub;
      deeper = true;
      break;
    }
  }
  return command;
}

}  // namespace

std::string VersionLine() {
  return "plonderijk " PLONDERIJK_VERSION;
}

void AddVersionFlag(CLI::App& command) {
  command.set_version_flag("--version", VersionLine(), "Print the program's version and exit");
}

int ReportUsageError(const std::string& command, const std::string& message) {
  fmt::print(stderr, "{}: {} (see {} --help)\n", command, message, command);
  return kExitUsage;
}

std::optional<int> ParseCommandLine(CLI::App& cli, int argc, char** argv) {
  try {
    cli.parse(argc, argv);
    return std::nullopt;
  } catch (const CLI::CallForHelp&) {
    std::string name;
    fmt::print("{}", ChosenCommand(cli, name)->help());
    return 0;
  } catch (const CLI::CallForVersion&) {
    fmt::print("{}\n", VersionLine());
    return 0;
  } catch (const CLI::ParseError& error) {
    std::string name;
    ChosenCommand(cli, name);
    // CLI11's messages are one line; a stray line break would make the error two.
    std::string message = error.what();
    for (char& c : message) c = c == '\n' ? ' ' : c;
    return ReportUsageError(name, message);
  }
}

}  // namespace app
