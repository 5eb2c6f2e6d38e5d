// Small valid JPEG and GIF files made byte by byte, for the tests and the benchmark.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace lom::testing {

/// A baseline grey JPEG of one flat colour: one quantisation table, one-code Huffman tables
/// and two bits of scan data per 8x8 block.
inline std::string jpeg_bytes(int width, int height) {
    auto be16 = [](std::string& s, int v) {
        s += static_cast<char>((v >> 8) & 0xff);
        s += static_cast<char>(v & 0xff);
    };
    std::string s = "\xff\xd8";
    s += "\xff\xdb";
    be16(s, 67);
    s += '\0';
    s.append(64, '\1');
    s += "\xff\xc0";
    be16(s, 11);
    s += '\x08';
    be16(s, height);
    be16(s, width);
    s += std::string("\x01\x01\x11\x00", 4);
    for (char table : {'\x00', '\x10'}) {
        s += "\xff\xc4";
        be16(s, 20);
        s += table;
        s += '\1';
        s.append(15, '\0');
        s += '\0';  // the one symbol: DC difference 0, or end of block
    }
    s += "\xff\xda";
    be16(s, 8);
    s += std::string("\x01\x01\x00\x00\x3f\x00", 6);
    const long blocks = static_cast<long>((width + 7) / 8) * ((height + 7) / 8);
    const long bits = blocks * 2;
    s.append(static_cast<std::size_t>(bits / 8), '\0');
    // The last byte is padded with one bits, as the format asks.
    if (bits % 8 != 0) s += static_cast<char>(0xff >> (bits % 8));
    s += "\xff\xd9";
    return s;
}

/// A two-colour GIF whose pixels are all colour 0, compressed with LZW.
inline std::string gif_bytes(int width, int height) {
    auto le16 = [](std::string& s, int v) {
        s += static_cast<char>(v & 0xff);
        s += static_cast<char>((v >> 8) & 0xff);
    };
    std::string s = "GIF89a";
    le16(s, width);
    le16(s, height);
    s += std::string("\x80\x00\x00", 3);
    s += std::string("\x00\x00\x00\xff\xff\xff", 6);
    s += '\x2c';
    le16(s, 0);
    le16(s, 0);
    le16(s, width);
    le16(s, height);
    s += '\0';
    s += '\x02';

    std::string data;
    std::uint32_t acc = 0;
    int nbits = 0;
    int size = 3;
    auto put = [&](int code) {
        acc |= static_cast<std::uint32_t>(code) << nbits;
        nbits += size;
        while (nbits >= 8) {
            data += static_cast<char>(acc & 0xff);
            acc >>= 8;
            nbits -= 8;
        }
    };
    const int clear = 4;
    const int end = 5;
    std::map<std::pair<int, int>, int> dict;
    int next = 6;
    put(clear);
    int prefix = -1;
    const long pixels = static_cast<long>(width) * height;
    for (long i = 0; i < pixels; ++i) {
        const int pixel = 0;
        if (prefix < 0) {
            prefix = pixel;
            continue;
        }
        auto it = dict.find({prefix, pixel});
        if (it != dict.end()) {
            prefix = it->second;
            continue;
        }
        put(prefix);
        if (next < 4096) {
            dict[{prefix, pixel}] = next++;
            if (next > (1 << size) && size < 12) ++size;
        } else {
            put(clear);
            dict.clear();
            next = 6;
            size = 3;
        }
        prefix = pixel;
    }
    if (prefix >= 0) {
        put(prefix);
        // The reader adds an entry for this code too, and may widen its codes before the end.
        if (next == (1 << size) && size < 12) ++size;
    }
    put(end);
    if (nbits > 0) data += static_cast<char>(acc & 0xff);
    for (std::size_t i = 0; i < data.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - i);
        s += static_cast<char>(n);
        s.append(data, i, n);
    }
    s += '\0';
    s += '\x3b';
    return s;
}

}  // namespace lom::testing
