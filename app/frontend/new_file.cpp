#include "app/frontend/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace app {
namespace {

namespace fs = std::filesystem;

// Enough for any folder a person keeps screenshots in; past it something is wrong.
constexpr int kMostNames = 9999;

std::string Failure(const fs::path& path, int error) {
  return "cannot write " + path.string() + ": " + std::strerror(error);
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

// Moves `from` to `to` unless `to` exists: 0, or the errno.
int MoveIfFree(const fs::path& from, const fs::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without an exclusive rename: a second hard link fails on a taken name too.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  unlink(from.c_str());
  return 0;
}

}  // namespace

std::expected<fs::path, std::string> WriteNewFile(const fs::path& folder, const std::string& stem,
                                                  const std::string& extension,
                                                  std::span<const std::uint8_t> bytes) {
  // The hidden file is made with the usual permissions (mkstemp's would be private).
  fs::path hidden;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    hidden = folder / ("." + stem + extension + "." + std::to_string(getpid()) + "-" +
                       std::to_string(attempt));
    fd = open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return std::unexpected(Failure(folder / (stem + extension), errno));
  bool written = WriteAll(fd, bytes);
  int error = errno;
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) {
    unlink(hidden.c_str());
    return std::unexpected(Failure(folder / (stem + extension), error));
  }
  for (int n = 1; n <= kMostNames; ++n) {
    fs::path path =
        folder / (n == 1 ? stem + extension : stem + "-" + std::to_string(n) + extension);
    error = MoveIfFree(hidden, path);
    if (error == 0) return path;
    if (error != EEXIST) {
      unlink(hidden.c_str());
      return std::unexpected(Failure(path, error));
    }
  }
  unlink(hidden.c_str());
  return std::unexpected("cannot write " + (folder / (stem + extension)).string() + ": " +
                         std::to_string(kMostNames) + " files of that name exist");
}

}  // namespace app
