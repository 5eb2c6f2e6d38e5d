#include "pictures/picturesize.h"

#include <gtest/gtest.h>

#include "base/filesystem.h"
#include "pictures/testpictures.h"

namespace lom {
namespace {

using lom::testing::gif_bytes;
using lom::testing::jpeg_bytes;
using namespace std::string_literals;

// A JPEG whose size comes after an application segment, as in camera files.
std::string jpeg_with_app_segment(int w, int h) {
    std::string j = jpeg_bytes(w, h);
    std::string app = "\xff\xe1";
    app += '\0';
    app += '\x10';
    app += "Exif";
    app.append(10, '\0');
    return j.substr(0, 2) + app + j.substr(2);
}

// A Huffman table whose code counts promise more than 256 symbols, before a good frame header.
std::string jpeg_with_oversized_table() {
    std::string j = jpeg_bytes(16, 16);
    const std::size_t symbols = 300;
    std::string dht = "\xff\xc4";
    dht += static_cast<char>(((2 + 17 + symbols) >> 8) & 0xff);
    dht += static_cast<char>((2 + 17 + symbols) & 0xff);
    dht += '\x00';
    dht.append(14, '\0');
    dht += static_cast<char>(45);
    dht += static_cast<char>(255);
    dht.append(symbols, '\x01');
    return j.substr(0, 2) + dht + j.substr(2);
}

TEST(PictureSize, ReadsTheDeclaredSize) {
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        int w, h;
    };
    std::string gif_screen_only = gif_bytes(41, 17).substr(0, 13);
    std::string gif_zero = gif_bytes(41, 17);
    gif_zero[6] = gif_zero[7] = gif_zero[8] = gif_zero[9] = '\0';
    const Case cases[] = {
        {"jpeg", jpeg_bytes(37, 23), true, 37, 23},
        {"jpeg 1x1", jpeg_bytes(1, 1), true, 1, 1},
        {"jpeg after an APP1 segment", jpeg_with_app_segment(640, 480), true, 640, 480},
        {"jpeg cut after its frame header", jpeg_bytes(50, 31).substr(0, 2 + 69 + 13), true, 50,
         31},
        {"gif", gif_bytes(41, 17), true, 41, 17},
        {"gif87a", "GIF87a" + gif_bytes(100, 80).substr(6), true, 100, 80},
        // The logical screen is the picture's declared size, so a cut file still measures.
        {"gif cut after its screen header", gif_screen_only, true, 41, 17},
        {"gif signature only", "GIF89a", false, 0, 0},
        {"gif with a 0x0 screen", gif_zero, false, 0, 0},
        {"jpeg with zero height", jpeg_bytes(20, 0), false, 0, 0},
        {"jpeg signature only", "\xff\xd8", false, 0, 0},
        {"jpeg with an oversized Huffman table", jpeg_with_oversized_table(), false, 0, 0},
        {"png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0"s, false, 0, 0},
        {"bmp", "BM" + std::string(60, '\x01'), false, 0, 0},
        {"text", "<html>not a picture</html>", false, 0, 0},
        {"zeros", std::string(64, '\0'), false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        PictureSize size{7, 7};
        EXPECT_EQ(picture_size(c.bytes, size), c.ok) << c.what;
        EXPECT_EQ(size.width, c.w) << c.what;
        EXPECT_EQ(size.height, c.h) << c.what;
    }
}

TEST(PictureSize, MeasuresByContentNotByName) {
    MemoryFileSystem fs("/site/");
    fs.add_file("/site/really_a_gif.jpg", gif_bytes(12, 8));
    PictureSize size;
    EXPECT_TRUE(measurepicture(fs, "really_a_gif.jpg", size));
    EXPECT_EQ(size.width, 12);
    EXPECT_EQ(size.height, 8);
    EXPECT_FALSE(measurepicture(fs, "missing.jpg", size));
    EXPECT_EQ(size.width, 0);
}

}  // namespace
}  // namespace lom
