// The texts a picture sizer run leaves for page lists: image tags, popup thumbnails, snippet
// records and one page entry per picture.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lom {

/// One measured picture, as the sizer describes it.
struct ImageRecord {
    std::string file;
    int width = 0;
    int height = 0;
    std::string alt;         ///< as written into alt attributes
    std::string base;        ///< the file name up to its first "."
    std::string stored_alt;  ///< what goes back into "_alt.txt"; empty when it is the base name
    std::string fullbase;    ///< the base name without a trailing "_t"
    std::string credit;
    std::string caption;
    bool thumbnail = false;  ///< the name holds "_t."
};

/// A thumbnail and a picture whose base name is the thumbnail's without its "_t".
struct ThumbnailPair {
    std::size_t thumb = 0;
    std::size_t full = 0;
};

/// Every pair, by thumbnail in table order and then by partner in table order; a thumbnail
/// may pair with several pictures (x_t.gif with x.jpg and x.gif).
std::vector<ThumbnailPair> thumbnail_pairs(const std::vector<ImageRecord>& table);

/// The credit div and the caption that follow a boxed picture (empty when both are empty).
std::string credit_block(const ImageRecord& r);

struct OutputFile {
    std::string name;
    std::string text;
};

/// The files of a run in writing order: "_piclist.txt" always; "_pichtml.txt" only with a
/// full-size picture; the four "_banglist" snippet files only with a thumbnail pair. Files
/// left out keep their earlier versions.
std::vector<OutputFile> picture_list_files(const std::vector<ImageRecord>& table,
                                           std::string_view folder);

}  // namespace lom
