// Measuring JPEG and GIF pictures in pixels from their headers, without decoding them.
#pragma once

#include <cstddef>
#include <functional>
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

/// Puts the first `max` bytes of a picture file in `out`, or all of it when it is shorter (a
/// reader that has the whole file at hand may give all of it); false when it cannot be read.
using PrefixReader = std::function<bool(std::size_t max, std::string& out)>;

/// How much of a file is read first: a camera's metadata before the frame header mostly fits.
constexpr std::size_t kPicturePrefix = 64 * 1024;

/// Measures a picture from the start of its file, reading further only when the header that
/// declares its size lies beyond what was read; the result is that of picture_size over the
/// whole file, rejections included.
bool measure_prefix(const PrefixReader& read, PictureSize& size,
                    std::size_t first = kPicturePrefix);
/// As above, reading into `buffer`, which a caller measuring many pictures keeps for the next.
bool measure_prefix(const PrefixReader& read, PictureSize& size, std::size_t first,
                    std::string& buffer);

/// Reads a picture file and measures it; false when it cannot be read or measured.
bool measurepicture(const FileSystem& fs, const std::string& name, PictureSize& size);
bool measurepicture(const FileSystem& fs, const std::string& name, PictureSize& size,
                    std::string& buffer);

}  // namespace lom
