#pragma once

namespace app {

// The plonderijk program: parses the command line, builds the machine, runs the show live or
// offline. Returns the process exit code: the show's own (0); 2 for bad options (also --from
// past the end of the show); 1 when the show could not run (too little DOS memory) or an
// output could not be written; 128 + the signal's number when Ctrl+C (130), SIGTERM or SIGHUP
// ended the run. A failed run leaves the earlier files as they were.
int RunPlonderijk(int argc, char** argv);

}  // namespace app
