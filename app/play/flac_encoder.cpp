#include "app/play/flac_encoder.h"

#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

extern char** environ;

namespace app {

FlacEncoder::~FlacEncoder() {
  std::string ignored;
  if (pid_ > 0) Finish(ignored);
}

bool FlacEncoder::Start(const std::filesystem::path& path, std::string& error) {
  path_ = path;
  int fds[2];
  if (pipe(fds) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  // A file name that begins with "-" would read as an option.
  std::string target =
      path.is_absolute() ? path.string() : (std::filesystem::path(".") / path).string();
  std::string rate = std::to_string(rate_hz_);
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f",
                                   "s16le",  "-ar",      rate,        "-ac",   "2",  "-i",
                                   "pipe:0", "-c:a",     "flac",      target};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  int spawned = posix_spawnp(&pid_, "ffmpeg", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (spawned != 0) {
    close(fds[1]);
    pid_ = -1;
    error = fmt::format("cannot start ffmpeg for the FLAC file: {}", std::strerror(spawned));
    return false;
  }
  pipe_fd_ = fds[1];
  // A failing ffmpeg must show as an error, not end this process.
  std::signal(SIGPIPE, SIG_IGN);
  return true;
}

void FlacEncoder::Write(std::span<const machine::StereoSample> samples) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(samples.size() * 4);
  for (const machine::StereoSample& s : samples) {
    for (std::int16_t v : {s.left, s.right}) {
      auto u = static_cast<std::uint16_t>(v);
      bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
  }
  std::size_t done = 0;
  while (!broken_ && done < bytes.size()) {
    ssize_t n = write(pipe_fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      broken_ = true;
    else
      done += static_cast<std::size_t>(n);
  }
}

bool FlacEncoder::Finish(std::string& error) {
  if (pipe_fd_ >= 0) close(pipe_fd_);
  pipe_fd_ = -1;
  int status = 0;
  while (pid_ > 0 && waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  if (broken_ || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = fmt::format("ffmpeg could not write {}", path_.string());
    return false;
  }
  return true;
}

}  // namespace app
