#pragma once

// The program as a person runs it: a separate process without a display, its standard output,
// standard error, exit code and files.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace app::test {

namespace fs = std::filesystem;

struct Result {
  int exit_code = -1;
  std::string out;
  std::string err;
};

inline fs::path Fresh(const std::string& name) {
  fs::path folder = fs::temp_directory_path() / ("plonderijk-app-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The names in a folder, hidden ones (temporaries) included.
inline std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The shell command that runs the program in `folder` without a display, its standard output
// and error in out.txt and err.txt there; arguments are single-quoted. `setup` runs first in
// the same shell (ulimit, trap), `environment` is handed to env.
inline std::string ProgramCommand(const fs::path& folder, const std::vector<std::string>& args,
                                  const std::string& environment, const std::string& setup) {
  std::string command = "cd '" + folder.string() + "' && " + setup +
                        " exec env -u DISPLAY -u WAYLAND_DISPLAY " + environment + " '" +
                        std::string(PLONDERIJK_EXE) + "'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  return command + " >'" + (folder / "out.txt").string() + "' 2>'" + (folder / "err.txt").string() +
         "'";
}

inline Result Collect(const fs::path& folder, int status) {
  Result result;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadAll(folder / "out.txt");
  result.err = ReadAll(folder / "err.txt");
  fs::remove(folder / "out.txt");
  fs::remove(folder / "err.txt");
  return result;
}

// Runs the program to its end.
inline Result RunProgram(const fs::path& folder, const std::vector<std::string>& args,
                         const std::string& environment = "", const std::string& setup = "") {
  int status = std::system(ProgramCommand(folder, args, environment, setup).c_str());
  return Collect(folder, status);
}

// The program started as a terminal starts a job: in a process group of its own with the
// default reaction to Ctrl+C, SIGTERM and SIGHUP.
class RunningProgram {
 public:
  RunningProgram(const fs::path& folder, const std::vector<std::string>& args,
                 const std::string& environment = "")
      : folder_(folder) {
    std::string command = ProgramCommand(folder, args, environment, "");
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    posix_spawn(&pid_, "/bin/sh", nullptr, &attributes, const_cast<char**>(argv), environ);
    posix_spawnattr_destroy(&attributes);
  }

  // The signal to the whole process group, as a terminal sends Ctrl+C.
  void SignalGroup(int signal) const { kill(-pid_, signal); }
  bool Running() {
    if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return !ended_;
  }
  Result Wait() {
    if (!ended_) waitpid(pid_, &status_, 0);
    ended_ = true;
    return Collect(folder_, status_);
  }

 private:
  fs::path folder_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

}  // namespace app::test
