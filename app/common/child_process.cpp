/*
 * Starts helper programs with posix_spawnp, all sharing one set of spawn attributes: a process
 * group of their own, default dispositions for four signals and no blocked signals. ChildProcess
 * hands the child the read end of a pipe as its standard input and keeps the write end. Finish
 * closes that end, so the child reads end of input, and then waits for it. RunToCompletion gives
 * the child /dev/null as input and waits for it. FindOnPath walks the PATH entries itself and
 * starts nothing.
 */
#include "app/common/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/common/output_error.h"

// The spawned helpers get this process's environment as it stands.
extern char** environ;

namespace app {
namespace {

// The pointers are valid only while `argv` lives unchanged; the closing null marks the end of the
// argument list.
std::vector<char*> ArgvPointers(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// A helper runs in a process group of its own, so that a terminal's Ctrl+C reaches only us
// and we end it by closing its input; it starts with the default signal dispositions.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored signals stay ignored across exec, so any this process ignores are reset here;
    // otherwise the helper could not be interrupted or see a closed pipe.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, signal);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    // A blocked signal mask also survives exec; the child starts with nothing blocked.
    posix_spawnattr_setsigmask(&attributes_, &none);
    // Group 0 means a new group whose id is the child's own pid.
    posix_spawnattr_setpgroup(&attributes_, 0);
    // The attributes set above take effect only with these flags.
    posix_spawnattr_setflags(
        &attributes_,
        static_cast<short>(POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A child killed by a signal gives -1, the same as a failed wait.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  int fds[2];
  // Both ends close on exec, so the child holds only its dup2 copy; if it inherited the write end,
  // it would never see end of input.
  if (pipe2(fds, O_CLOEXEC) != 0) throw OutputError("cannot create a pipe for " + argv[0]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  std::vector<char*> pointers = ArgvPointers(argv);
  SpawnAttributes attributes;
  int error =
      posix_spawnp(&pid_, pointers[0], &actions, attributes.get(), pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copy as standard input; had the parent kept this one, the pipe would
  // keep a reader after the child exits.
  close(fds[0]);
  if (error != 0) {
    close(fds[1]);
    // With pid_ at -1, the destructor does not wait for a child that never started.
    pid_ = -1;
    throw OutputError("cannot start " + argv[0]);
  }
  input_fd_ = fds[1];
  // Room for a few whole frames, so that writer and reader wake each other less often.
  fcntl(input_fd_, F_SETPIPE_SZ, 1 << 20);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) Finish();
}

bool ChildProcess::Write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(input_fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

int ChildProcess::Finish() {
  // The input is closed before waiting; a child that reads until end of input would otherwise
  // never exit, and the wait would never return.
  if (input_fd_ >= 0) {
    close(input_fd_);
    input_fd_ = -1;
  }
  // A second Finish finds no child and returns -1.
  if (pid_ <= 0) return -1;
  int status = WaitFor(pid_);
  pid_ = -1;
  return status;
}

int RunToCompletion(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A helper in another process group that read from the terminal would be stopped, so its input
  // is /dev/null.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> pointers = ArgvPointers(argv);
  pid_t pid = -1;
  SpawnAttributes attributes;
  int error = posix_spawnp(&pid, pointers[0], &actions, attributes.get(), pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  return WaitFor(pid);
}

bool FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string_view rest = path;
  while (true) {
    std::size_t colon = rest.find(':');
    std::filesystem::path dir(rest.substr(0, colon));
    // An empty entry stands for the current directory: PATH "/usr/bin::" yields "/usr/bin", "."
    // and ".".
    if (dir.empty()) dir = ".";
    std::filesystem::path candidate = dir / program;
    // A directory can pass the X_OK test (its search permission), so directories are excluded.
    if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate)) {
      return true;
    }
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace app
