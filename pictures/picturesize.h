// Measuring JPEG and GIF pictures in pixels from their headers, without decoding them.
#pragma once

#include <string>
#include <string_view>

namespace lom {

class FileSystem;

struct PictureSize {
    int width = 0;
    int height = 0;
};

/// The pixel size a JPEG or GIF declares; false when the bytes are neither or give a zero
/// size (a GIF header promises its size before any frame, so a cut file still measures).
bool picture_size(std::string_view bytes, PictureSize& size);

/// Reads a picture file and measures it; false when it cannot be read or measured.
bool measurepicture(const FileSystem& fs, const std::string& name, PictureSize& size);

}  // namespace lom
