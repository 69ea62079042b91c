/*
 * Implements staging of an output folder. Create strips trailing separators, refuses a target that
 * exists and is not a folder, and makes an empty temporary folder through CreateBeside and mkdir.
 * Commit either renames that folder into place or moves its entries into the existing target one
 * by one, then removes what is left. pending_ marks a temporary folder still owned, and the
 * destructor removes it with everything inside.
 */
#include "app/common/staged_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "app/common/output_error.h"
#include "app/common/staged_file.h"

namespace app {

namespace fs = std::filesystem;

std::expected<StagedFolder, std::string> StagedFolder::Create(const fs::path& target) {
  StagedFolder staged;
  // "out/frames/" becomes "out/frames", so the temporary is named after "frames" and not an empty
  // filename.
  staged.target_ = WithoutTrailingSeparator(target);
  std::error_code ignored;  // a target that does not exist yet reads as not_found
  fs::file_status status = fs::status(staged.target_, ignored);
  if (fs::exists(status) && !fs::is_directory(status)) {
    return std::unexpected(CannotWrite(target, "it is not a folder"));
  }
  auto created = CreateBeside(staged.target_, "", [](const fs::path& name) {
    // An existing name fails with EEXIST, so the next N is tried.
    return mkdir(name.c_str(), 0777) == 0 ? 0 : errno;
  });
  if (!created) return std::unexpected(created.error());
  staged.path_ = *created;
  staged.pending_ = true;
  return staged;
}

StagedFolder StagedFolder::CreateOrThrow(const fs::path& target) {
  auto staged = Create(target);
  if (!staged) throw OutputError(staged.error());
  return std::move(*staged);
}

StagedFolder::StagedFolder(StagedFolder&& other) noexcept
    : target_(std::move(other.target_)),
      path_(std::move(other.path_)),
      pending_(std::exchange(other.pending_, false)) {}

StagedFolder::~StagedFolder() {
  Discard();
}

std::expected<void, std::string> StagedFolder::Commit() {
  if (!pending_) return std::unexpected(CannotWrite(target_, "it was not written"));
  // A folder that is not there yet appears whole.
  if (!fs::exists(target_) && std::rename(path_.c_str(), target_.c_str()) == 0) {
    pending_ = false;
    return {};
  }
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(path_, error)) {
    fs::path destination = target_ / entry.path().filename();
    // Only the top-level entries are renamed: a subfolder moves whole, and the rename fails if the
    // target already holds a folder of that name.
    if (std::rename(entry.path().c_str(), destination.c_str()) != 0) {
      // pending_ stays set, so the destructor removes the temporary and the entries not yet moved;
      // those already moved stay in the target.
      return std::unexpected(CannotWrite(destination, std::strerror(errno)));
    }
  }
  // Set by the iterator when it is built or advanced; a folder that cannot be read yields no
  // entries and reports here.
  if (error) return std::unexpected(CannotWrite(target_, error.message()));
  // The temporary folder is empty by now; Discard removes it and clears pending_.
  Discard();
  return {};
}

void StagedFolder::Discard() {
  if (!pending_) return;
  pending_ = false;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace app
