/*
 * Implements staging of one output file: Create inspects the target, follows its links with
 * canonical, and reserves an empty temporary beside the followed name through CreateBeside and an
 * O_EXCL open. The caller writes to path(), and Commit renames the temporary over destination_.
 * pending_ marks a temporary this object still owns: Commit and Discard clear it, the destructor
 * calls Discard, and the moves hand it over.
 */
#include "app/common/staged_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "app/common/output_error.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A bare name such as "out.wav" has an empty parent; "." keeps the temporary in the current folder
// and gives the messages a folder to name.
fs::path FolderOf(const fs::path& path) {
  fs::path folder = path.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// Why nothing can be created in `folder`, from the errno value of the attempt.
std::string FolderProblem(const fs::path& folder, int error) {
  if (error == ENOENT) return fmt::format("the folder {} does not exist", folder.string());
  if (error == ENOTDIR) return fmt::format("{} is not a folder", folder.string());
  // Any other errno, such as EACCES, is given as the system's own text.
  return std::strerror(error);
}

}  // namespace

std::string CannotWrite(const fs::path& target, const std::string& why) {
  return fmt::format("cannot write {}: {}", target.string(), why);
}

fs::path WithoutTrailingSeparator(const fs::path& path) {
  std::string text = path.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::expected<fs::path, std::string> CreateBeside(
    const fs::path& target, const std::string& suffix,
    const std::function<int(const fs::path&)>& create) {
  fs::path folder = FolderOf(target);
  std::string stem = target.filename().stem().string();
  for (int n = 0; n < 1000; ++n) {
    // For "video/out.mp4", process 4242 and n 0, the first name tried is
    // "video/.out.partial-4242-0.mp4".
    fs::path name = folder / fmt::format(".{}.partial-{}-{}{}", stem, getpid(), n, suffix);
    int error = create(name);
    if (error == 0) return name;
    // Only EEXIST moves on to the next N; any other failure ends the search at once.
    if (error != EEXIST) return std::unexpected(CannotWrite(target, FolderProblem(folder, error)));
  }
  return std::unexpected(CannotWrite(target, "no free temporary name beside it"));
}

std::expected<StagedFile, std::string> StagedFile::Create(const fs::path& target,
                                                          std::optional<std::string> suffix) {
  StagedFile staged;
  staged.target_ = target;
  staged.destination_ = target;
  // Checked before status, so "out/" is refused even when nothing of that name exists.
  if (!target.has_filename()) return std::unexpected(CannotWrite(target, "it names a folder"));
  std::error_code ignored;  // a target that does not exist yet reads as not_found
  fs::file_status status = fs::status(target, ignored);
  if (fs::is_directory(status)) return std::unexpected(CannotWrite(target, "it is a folder"));
  // A device or a pipe keeps pending_ false, so Commit succeeds without renaming and Discard and
  // the destructor never unlink it.
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    staged.path_ = target;
    staged.in_place_ = true;
    return staged;
  }
  if (fs::exists(status)) {
    std::error_code error;
    // The rename then replaces the file a link points to, not the link, and the temporary sits in
    // that file's folder; a target that does not exist keeps its name as given.
    staged.destination_ = fs::canonical(target, error);
    if (error) return std::unexpected(CannotWrite(target, error.message()));
  }
  auto created =
      CreateBeside(staged.destination_, suffix.value_or(staged.destination_.extension().string()),
                   [](const fs::path& name) {
                     // O_EXCL turns an existing name into EEXIST, which CreateBeside takes as "try
                     // the next name"; the file is closed empty at once and reopened by the writer
                     // through path().
                     int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                     if (fd < 0) return errno;
                     close(fd);
                     return 0;
                   });
  if (!created) return std::unexpected(created.error());
  staged.path_ = *created;
  staged.pending_ = true;
  return staged;
}

StagedFile StagedFile::CreateOrThrow(const fs::path& target, std::optional<std::string> suffix) {
  auto staged = Create(target, std::move(suffix));
  if (!staged) throw OutputError(staged.error());
  return std::move(*staged);
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : target_(std::move(other.target_)),
      destination_(std::move(other.destination_)),
      path_(std::move(other.path_)),
      in_place_(other.in_place_),
      pending_(std::exchange(other.pending_, false)) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    // This object's own temporary is removed before it takes over other's.
    Discard();
    target_ = std::move(other.target_);
    destination_ = std::move(other.destination_);
    path_ = std::move(other.path_);
    in_place_ = other.in_place_;
    pending_ = std::exchange(other.pending_, false);
  }
  return *this;
}

StagedFile::~StagedFile() {
  Discard();
}

std::expected<void, std::string> StagedFile::Commit() {
  if (in_place_) return {};
  // Also the answer to a second Commit, or to a Commit after Discard.
  if (!pending_) return std::unexpected(CannotWrite(target_, "it was not written"));
  // Cleared first so that neither outcome leaves anything for Discard: on success the temporary is
  // the target, on failure it is unlinked here.
  pending_ = false;
  if (std::rename(path_.c_str(), destination_.c_str()) != 0) {
    std::string why = std::strerror(errno);
    unlink(path_.c_str());
    return std::unexpected(CannotWrite(target_, why));
  }
  return {};
}

void StagedFile::Discard() {
  if (!pending_) return;
  pending_ = false;
  unlink(path_.c_str());
}

}  // namespace app
