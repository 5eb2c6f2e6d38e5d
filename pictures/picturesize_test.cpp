/*
 * Checks that picture sizes come from the header bytes alone, using JPEG and GIF files built in
 * memory. The helpers splice segments into the output of jpeg_bytes or write a header by hand. The
 * tests give the results to picture_size as whole files, and to measure_prefix through lambdas
 * that hand out the start of a string. The comparison of the two takes picture_size over the whole
 * file as its truth, so the table of declared sizes is what ties both to real numbers.
 */
#include "pictures/picturesize.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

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
    // Appended as a char, since a zero byte inside a plain literal would end the string there. The
    // length 0x10 is 16: its own two bytes, the four of "Exif" and ten zeros.
    app += '\0';
    app += '\x10';
    app += "Exif";
    app.append(10, '\0');
    return j.substr(0, 2) + app + j.substr(2);
}

// An application or comment segment of `payload` bytes, as cameras write their metadata.
std::string segment(unsigned char marker, std::size_t payload, char fill = 'x') {
    std::string seg = "\xff";
    seg += static_cast<char>(marker);
    // The big-endian length counts its own two bytes but not the marker. A payload of 65533 gives
    // 65535, the largest the field can hold; one more byte would wrap it to zero.
    seg += static_cast<char>(((payload + 2) >> 8) & 0xff);
    seg += static_cast<char>((payload + 2) & 0xff);
    seg.append(payload, fill);
    return seg;
}

// A JPEG with segments before its tables and frame header, and `tail` bytes of scan data.
std::string camera_jpeg(int w, int h, const std::string& segments, std::size_t tail = 0) {
    std::string j = jpeg_bytes(w, h);
    // The end marker is cut off with the last two bytes and put back after the tail, so the
    // padding counts as scan data inside the picture.
    std::string out = j.substr(0, 2) + segments + j.substr(2, j.size() - 4);
    out.append(tail, '\x55');
    return out + "\xff\xd9";
}

// The start of a four-component JPEG, up to the end of its frame header.
std::string cmyk_jpeg_header(int w, int h) {
    std::string s = "\xff\xd8\xff\xc0";
    // The length 20 is 2 for itself, 6 for precision, height, width and count, and 4 times 3 for
    // the components. With both markers the file has 24 bytes, exactly as far as scan_header looks
    // for a frame header.
    s += std::string("\x00\x14\x08", 3);
    for (int v : {h, w}) {
        s += static_cast<char>((v >> 8) & 0xff);
        s += static_cast<char>(v & 0xff);
    }
    s += '\x04';
    for (char id : {'\x01', '\x02', '\x03', '\x04'}) s += std::string({id, '\x11', '\x00'});
    return s;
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
    // One count byte holds at most 255, so two are needed to pass 256: 45 + 255 = 300. The segment
    // length matches those 300 symbols, which leaves the sum of the counts as the only thing
    // wrong.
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
    // Bytes 6 to 9 of a GIF are the screen width and height, two bytes each, right after the
    // six-byte signature.
    gif_zero[6] = gif_zero[7] = gif_zero[8] = gif_zero[9] = '\0';
    // The cut JPEG keeps 2 bytes of start marker, 69 of quantisation table and 13 of one-component
    // frame header, 84 in all.
    const Case cases[] = {
        {"jpeg", jpeg_bytes(37, 23), true, 37, 23},
        {"jpeg 1x1", jpeg_bytes(1, 1), true, 1, 1},
        {"four-component jpeg header", cmyk_jpeg_header(40, 30), true, 40, 30},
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
        {"fill bytes before the start marker, oversized table",
         "\xff" + jpeg_with_oversized_table(), false, 0, 0},
        {"fill bytes before the start marker", "\xff\xff" + jpeg_bytes(9, 7), true, 9, 7},
        {"png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0"s, false, 0, 0},
        {"bmp", "BM" + std::string(60, '\x01'), false, 0, 0},
        {"text", "<html>not a picture</html>", false, 0, 0},
        {"zeros", std::string(64, '\0'), false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts non-zero, so a rejected file passes only if picture_size clears the old size.
        PictureSize size{7, 7};
        EXPECT_EQ(picture_size(c.bytes, size), c.ok) << c.what;
        EXPECT_EQ(size.width, c.w) << c.what;
        EXPECT_EQ(size.height, c.h) << c.what;
    }
}

// Files whose frame header lies near, at and past the first read, good and bad.
std::vector<std::pair<std::string, std::string>> prefix_cases() {
    std::vector<std::pair<std::string, std::string>> c;
    // The largest segment takes 65537 bytes with its marker. After the start marker it ends at
    // offset 65539, three bytes past the first read, which forces a second one.
    const std::string exif = segment(0xe1, 65533);
    c.emplace_back("jpeg", jpeg_bytes(37, 23));
    c.emplace_back("gif", gif_bytes(41, 17));
    c.emplace_back("gif of 2 MB", gif_bytes(41, 17) + std::string(2 << 20, '\0'));
    c.emplace_back("camera jpeg", camera_jpeg(4000, 3000, segment(0xe1, 20000), 2 << 20));
    c.emplace_back("frame after a full APP1 block", camera_jpeg(4000, 3000, exif, 2 << 20));
    c.emplace_back("frame after two full blocks",
                   camera_jpeg(640, 480, exif + segment(0xe2, 65533), 2 << 20));
    // The 3000 segments of 64 bytes each make 192000 bytes. Growing by a quarter, reads from 65536
    // on reach the frame header at the sixth, of 200000 bytes.
    c.emplace_back("frame after many small blocks", camera_jpeg(64, 48, [] {
                       std::string s;
                       for (int i = 0; i < 3000; ++i) s += segment(0xfe, 60);
                       return s;
                   }()));
    c.emplace_back("padding between blocks", camera_jpeg(64, 48, exif + std::string(9000, '\0')));
    c.emplace_back("cut inside a full block", camera_jpeg(640, 480, exif).substr(0, 70000));
    // The file ends six bytes into the frame header: marker, length, precision and only the first
    // byte of the height.
    c.emplace_back("cut in the frame header",
                   camera_jpeg(640, 480, exif).substr(0, 2 + exif.size() + 69 + 6));
    c.emplace_back("no frame header", "\xff\xd8" + exif + segment(0xe2, 65533));
    c.emplace_back("oversized table after a full block",
                   "\xff\xd8" + exif + jpeg_with_oversized_table().substr(2));
    // The reads grow from 65536 to 81920, 102400, 128000, 160000 and 200000. The last returns just
    // what was asked, which does not show that the file ends, so a read of 250000 follows and
    // comes back short.
    c.emplace_back("fill bytes only", std::string(200000, '\xff'));
    c.emplace_back("zeros", std::string(100000, '\0'));
    return c;
}

TEST(PictureSize, PrefixMeasuresAsTheWholeFile) {
    std::vector<std::pair<std::string, std::string>> cases = prefix_cases();
    // Damaged copies of small files reach the places where a read may stop; every first read
    // size is tried on them, the sizes around the first read's end on the large ones.
    std::mt19937 rng(14);
    const std::string seeds[] = {
        jpeg_bytes(50, 31), jpeg_with_app_segment(64, 64), gif_bytes(30, 20),
        camera_jpeg(20, 20, segment(0xe0, 40) + segment(0xdd, 2) + segment(0xfe, 3, '\xff')),
        cmyk_jpeg_header(40, 30)};
    for (int n = 0; n < 1500; ++n) {
        std::string b = seeds[n % 5];
        for (int k = 0; k < 3; ++k) b[rng() % b.size()] = static_cast<char>(rng() & 0xff);
        // As 4 and 5 share no factor, each seed gets cut copies too, 75 of its 300. A cut to zero
        // bytes can occur and is a valid case.
        if (n % 4 == 0) b.resize(rng() % b.size());
        cases.emplace_back("damaged copy " + std::to_string(n), b);
    }
    for (const auto& [what, bytes] : cases) {
        PictureSize whole;
        const bool whole_ok = picture_size(bytes, whole);
        // Where a full block comes first, the sizes up to 65537 stop just before its end at 65539,
        // and the two larger ones stop inside the segment after it.
        std::vector<std::size_t> firsts = {kPicturePrefix - 1, kPicturePrefix, kPicturePrefix + 1,
                                           kPicturePrefix + 7, kPicturePrefix + 21};
        if (bytes.size() < 1000) {
            // A first read equal to the file's size comes back full and may need another; one byte
            // more comes back short and ends the loop at once.
            for (std::size_t f = 1; f <= bytes.size() + 1; ++f) firsts.push_back(f);
        }
        for (std::size_t first : firsts) {
            auto read = [&bytes](std::size_t max, std::string& out) {
                out.assign(bytes, 0, std::min(max, bytes.size()));
                return true;
            };
            PictureSize part{7, 7};
            EXPECT_EQ(measure_prefix(read, part, first), whole_ok) << what << ", first " << first;
            EXPECT_EQ(part.width, whole.width) << what << ", first " << first;
            EXPECT_EQ(part.height, whole.height) << what << ", first " << first;
        }
    }
}

TEST(PictureSize, ReadsOnlyAsFarAsTheFrameHeader) {
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t most_read;  // bytes asked for in all, far below the 2 MB of the file
    };
    const std::string exif = segment(0xe1, 65533);
    // The limits apply to the sum of all requests, each of which starts again at byte 0. One full
    // block takes 65536 + 81920 = 147456 bytes; two take a third read of 139269, 286725 in all. A
    // limit of kPicturePrefix allows a single read.
    const Case cases[] = {
        {"camera jpeg", camera_jpeg(4000, 3000, segment(0xe1, 20000), 2 << 20), kPicturePrefix},
        {"gif", gif_bytes(41, 17) + std::string(2 << 20, '\0'), kPicturePrefix},
        {"frame after a full APP1 block", camera_jpeg(4000, 3000, exif, 2 << 20), 256 << 10},
        {"frame after two full blocks", camera_jpeg(640, 480, exif + segment(0xe2, 65533), 2 << 20),
         512 << 10},
    };
    for (const Case& c : cases) {
        std::size_t asked = 0;
        auto read = [&](std::size_t max, std::string& out) {
            asked += max;
            out.assign(c.bytes, 0, std::min(max, c.bytes.size()));
            return true;
        };
        PictureSize size;
        EXPECT_TRUE(measure_prefix(read, size)) << c.what;
        EXPECT_LE(asked, c.most_read) << c.what;
    }
}

TEST(PictureSize, AFailedReadMeasuresNothing) {
    PictureSize size{7, 7};
    EXPECT_FALSE(measure_prefix([](std::size_t, std::string&) { return false; }, size));
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
}

TEST(PictureSize, MeasuresByContentNotByName) {
    MemoryFileSystem fs("/site/");
    fs.add_file("/site/really_a_gif.jpg", gif_bytes(12, 8));
    PictureSize size;
    EXPECT_TRUE(measurepicture(fs, "really_a_gif.jpg", size));
    EXPECT_EQ(size.width, 12);
    EXPECT_EQ(size.height, 8);
    // The size still holds 12x8 from the call before, so the zero width shows that a failed call
    // leaves no stale result.
    EXPECT_FALSE(measurepicture(fs, "missing.jpg", size));
    EXPECT_EQ(size.width, 0);
}

}  // namespace
}  // namespace lom
