#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "machine/dos/dos_error.h"

namespace machine {

// The canonical upper-case "NAME.EXT" of a DOS file name, or the error DOS gives for it.
// Only plain names of the current directory pass: a drive, a path separator, "." or ".."
// yields 3 (path not found); wildcards and characters DOS forbids yield 2 (file not found).
// Over-long parts are cut to 8 and 3 characters, as DOS does.
std::expected<std::string, DosError> CanonicalDosName(std::string_view name);

// The files DOS offers: the regular files of one host folder, read-only, under handles 5 to
// 19 (0-4 are the standard devices, which this DOS does not provide as files).
class FileTable {
 public:
  static constexpr std::uint16_t kFirstHandle = 5;
  static constexpr std::uint16_t kHandleCount = 20;

  explicit FileTable(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // int 21h 3Dh. `mode` is AL: bits 2-0 are the access (0 read, 1 write, 2 read/write).
  // A file opened for writing is still only ever read; this DOS has no write function.
  std::expected<std::uint16_t, DosError> Open(std::string_view dos_name, std::uint8_t mode);
  // int 21h 3Eh.
  std::expected<void, DosError> Close(std::uint16_t handle);
  // int 21h 3Fh: reads up to out.size() bytes at the handle's position; fewer at the end.
  std::expected<std::size_t, DosError> Read(std::uint16_t handle, std::span<std::uint8_t> out);
  // int 21h 42h: `origin` is AL (0 start, 1 current, 2 end). Positions are 32-bit and wrap,
  // so a negative result is a position far past the end, where reads return nothing.
  std::expected<std::uint32_t, DosError> Seek(std::uint16_t handle, std::uint8_t origin,
                                              std::int32_t offset);
  void CloseAll();

 private:
  struct OpenFile {
    std::ifstream stream;
    std::uint32_t size = 0;
    std::uint32_t position = 0;
    bool readable = true;
  };
  // The host file a canonical DOS name stands for, looked up case-insensitively.
  std::expected<std::filesystem::path, DosError> Find(const std::string& canonical) const;
  OpenFile* Get(std::uint16_t handle);

  std::filesystem::path folder_;
  std::array<std::unique_ptr<OpenFile>, kHandleCount> files_;
};

}  // namespace machine
