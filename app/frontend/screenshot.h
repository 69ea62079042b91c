#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "app/frontend/picture_size.h"
#include "machine/vga/frame.h"

namespace app {

// Writes the frame as a PNG into `folder` and returns the file's path. In --frames' default
// raster (640 × 400; text mode without the ninth dot column) it is named
// plonderijk-frame-004321.png after the frame's number and holds the very bytes --frames writes for
// that frame; with `size` the picture is scaled sharply as the window draws it,
// plonderijk-frame-004321-1440x1080.png. A file of that name is never replaced: the next free name
// (…-2.png) is taken instead.
std::expected<std::filesystem::path, std::string> SaveScreenshot(
    const machine::Frame& frame, const std::filesystem::path& folder,
    std::optional<PictureSize> size = std::nullopt);

}  // namespace app
