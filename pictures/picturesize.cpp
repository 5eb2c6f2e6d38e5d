#include "pictures/picturesize.h"

#include <algorithm>
#include <climits>

#include "base/filesystem.h"

// The decoder is compiled here and kept private to this unit; only the JPEG and GIF readers
// are built in, so no other format can pass for a picture.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#include <stb_image.h>

namespace lom {

namespace {

// The stb_image of Debian 12 fills a Huffman table from a JPEG's code counts without checking
// that they add up to at most 256, writing past the table; such a file must not reach it. The
// walk follows the decoder's own reading of the segments before the frame header; any file it
// stops on, the decoder rejects as well.
bool huffman_tables_fit(std::string_view b) {
    if (b.size() < 2 || static_cast<unsigned char>(b[0]) != 0xff ||
        static_cast<unsigned char>(b[1]) != 0xd8) {
        return true;
    }
    // Past the end the decoder reads zeros, and so does the walk.
    auto byte = [&b](std::size_t i) {
        return i < b.size() ? static_cast<unsigned char>(b[i]) : 0u;
    };
    std::size_t i = 2;
    for (;;) {
        while (i < b.size() && byte(i) != 0xff) ++i;
        while (i < b.size() && byte(i) == 0xff) ++i;
        if (i >= b.size()) return true;
        const unsigned marker = byte(i++);
        const bool skipped = marker == 0xdb || marker == 0xdd ||
                             (marker >= 0xe0 && marker <= 0xef) || marker == 0xfe;
        if (marker != 0xc4 && !skipped) return true;
        const std::size_t length = (std::size_t{byte(i)} << 8) | byte(i + 1);
        if (length < 2) return true;
        const std::size_t end = i + length;
        i += 2;
        while (marker == 0xc4 && i < end && i < b.size()) {
            std::size_t symbols = 0;
            for (std::size_t k = 1; k <= 16; ++k) symbols += byte(i + k);
            if (symbols > 256) return false;
            i += 17 + symbols;
        }
        i = end;
    }
}

}  // namespace

bool picture_size(std::string_view bytes, PictureSize& size) {
    size = {};
    if (bytes.empty() || !huffman_tables_fit(bytes)) return false;
    // The header lies at the front; a file past the reach of stb's int length still measures.
    const int len =
        bytes.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(bytes.size());
    int w = 0;
    int h = 0;
    int comp = 0;
    if (stbi_info_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), len, &w, &h,
                              &comp) == 0) {
        return false;
    }
    if (w <= 0 || h <= 0) return false;
    size = {w, h};
    return true;
}

bool measurepicture(const FileSystem& fs, const std::string& name, PictureSize& size) {
    size = {};
    std::string bytes;
    return fs.read(name, bytes) && picture_size(bytes, size);
}

}  // namespace lom
