#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace app {

// Exit code of a command line that cannot be run: an unknown option, a value out of range, a
// missing argument.
inline constexpr int kExitUsage = 2;

// "plonderijk 0.1.0": the program's name and its version, as --version prints it.
std::string VersionLine();
// Gives `command` the --version flag.
void AddVersionFlag(CLI::App& command);

// Parses the command line as plonderijk's commands all do. --help prints the help of the
// command it was given to, --version the version line, both on standard output (exit 0). A
// mistake prints one line on standard error, "COMMAND: what is wrong (see COMMAND --help)",
// never the whole help (exit 2). Nothing when the command is to run.
std::optional<int> ParseCommandLine(CLI::App& cli, int argc, char** argv);

// The one line of a usage error of `command` ("plonderijk play"); returns kExitUsage.
int ReportUsageError(const std::string& command, const std::string& message);

}  // namespace app
