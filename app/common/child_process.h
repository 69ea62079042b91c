#pragma once

#include <span>
#include <string>
#include <vector>

#include <sys/types.h>

namespace app {

// A helper program (ffmpeg) started without a shell, its standard input a pipe we write. It
// runs in a process group of its own: a Ctrl+C at the terminal reaches only this program,
// which then ends the helper by closing its input, so that it completes what it writes.
class ChildProcess {
 public:
  // Starts `argv[0]` found on PATH. Throws OutputError when it cannot be started.
  explicit ChildProcess(const std::vector<std::string>& argv);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Writes all of `bytes` to the child's standard input; false once the child has gone.
  bool Write(std::span<const std::uint8_t> bytes);
  // Closes its input and waits; returns its exit status (or -1 if it did not exit normally).
  int Finish();

 private:
  pid_t pid_ = -1;
  int input_fd_ = -1;
};

// Runs a helper program (in a process group of its own) to its end with no input; returns its
// exit status (-1: not normal).
int RunToCompletion(const std::vector<std::string>& argv);

// Whether `program` is an executable on PATH.
bool FindOnPath(const std::string& program);

}  // namespace app
