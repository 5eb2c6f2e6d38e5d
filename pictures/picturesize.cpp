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
// that they add up to at most 256, writing past the table; such a file must not reach it.
// The scan follows the decoder's own reading of the segments before the frame header (any
// file it stops on, the decoder rejects as well) and notes how far into the file it and the
// decoder may look, so that a measurement of a file's start can tell whether it saw enough.
struct HeaderScan {
    bool tables_fit = true;
    /// Leading bytes that decide the measurement; more than were given means read further.
    std::size_t extent = 0;
};

HeaderScan scan_header(std::string_view b) {
    HeaderScan r;
    // Past the end the decoder reads zeros, and so does the scan.
    auto byte = [&](std::size_t i) {
        r.extent = std::max(r.extent, i + 1);
        return i < b.size() ? static_cast<unsigned char>(b[i]) : 0u;
    };
    auto touch = [&r](std::size_t end) { r.extent = std::max(r.extent, end); };
    if (byte(0) != 0xff) {
        // No JPEG to the decoder, which then reads the 13 bytes of a GIF header.
        touch(13);
        return r;
    }
    // Fill bytes may stand before the start-of-image marker as before any other.
    std::size_t i = 1;
    while (byte(i) == 0xff) ++i;
    if (byte(i++) != 0xd8) return r;
    for (;;) {
        while (i < b.size() && byte(i) != 0xff) ++i;
        while (i < b.size() && byte(i) == 0xff) ++i;
        if (i >= b.size()) {
            // The decoder asks whether the file ends here; only more bytes can answer.
            touch(i + 1);
            return r;
        }
        const unsigned marker = byte(i++);
        if (marker >= 0xc0 && marker <= 0xc2) {
            // The frame header: length, precision, height, width, count, four components.
            touch(i + 20);
            return r;
        }
        const bool skipped = marker == 0xdb || marker == 0xdd ||
                             (marker >= 0xe0 && marker <= 0xef) || marker == 0xfe;
        if (marker != 0xc4 && !skipped) return r;
        const std::size_t length = (std::size_t{byte(i)} << 8) | byte(i + 1);
        if (length < 2) return r;
        const std::size_t end = i + length;
        for (std::size_t j = i + 2; marker == 0xc4 && j < end && j < b.size();) {
            std::size_t symbols = 0;
            for (std::size_t k = 1; k <= 16; ++k) symbols += byte(j + k);
            if (symbols > 256) {
                r.tables_fit = false;
                return r;
            }
            j += 17 + symbols;
        }
        i = end;
    }
}

}  // namespace

bool picture_size(std::string_view bytes, PictureSize& size) {
    size = {};
    if (bytes.empty() || !scan_header(bytes).tables_fit) return false;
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

bool measure_prefix(const PrefixReader& read, PictureSize& size, std::size_t first,
                    std::string& bytes) {
    size = {};
    // A second read that covers the segment in the way mostly reaches the frame header too;
    // growing by a quarter at least keeps a file of many small segments to a few reads.
    constexpr std::size_t kSlack = 8 * 1024;
    std::size_t want = std::max<std::size_t>(first, 1);
    for (;;) {
        if (!read(want, bytes)) return false;
        if (bytes.size() < want) break;
        const std::size_t extent = scan_header(bytes).extent;
        if (extent <= bytes.size()) break;
        want = std::max(extent + kSlack, want + want / 4);
    }
    return picture_size(bytes, size);
}

bool measure_prefix(const PrefixReader& read, PictureSize& size, std::size_t first) {
    std::string bytes;
    return measure_prefix(read, size, first, bytes);
}

bool measurepicture(const FileSystem& fs, const std::string& name, PictureSize& size,
                    std::string& buffer) {
    // The file system reads whole files only, which a prefix reader may hand back.
    return measure_prefix(
        [&](std::size_t max, std::string& out) { return fs.read_prefix(name, max, out); }, size,
        kPicturePrefix, buffer);
}

bool measurepicture(const FileSystem& fs, const std::string& name, PictureSize& size) {
    std::string buffer;
    return measurepicture(fs, name, size, buffer);
}

}  // namespace lom
