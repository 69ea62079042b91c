#pragma once

namespace app {

// The plonderijk program: parses the command line, builds the machine, runs the show live or
// offline. Returns the process exit code: the show's own (0), 2 for bad options, 1 when an
// output could not be written, 130 when Ctrl+C ended the run (its outputs are complete).
int RunPlonderijk(int argc, char** argv);

}  // namespace app
