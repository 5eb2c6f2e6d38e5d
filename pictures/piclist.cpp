/*
 * Turns a table of image records into the texts of several list files, with image tags and macro
 * lines for use in web pages. picture_list_files() goes through the table once for the sections
 * about single images, then through the pairs from thumbnail_pairs() for those that link a
 * thumbnail to its full image. The results are names and contents in memory; nothing is written to
 * disk here. "_piclist.txt" is returned even for an empty table, the other files only when they
 * have something to list.
 */
#include "pictures/piclist.h"

#include <unordered_map>

namespace lom {

namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string num(int n) { return std::to_string(n); }

// The image tag, or with close_anchor the tag that ends a popup link.
std::string img(const ImageRecord& r, std::string_view folder, bool close_anchor) {
    std::string s = "<img src=\"";
    s += folder;
    s += "/" + r.file + "\" width=\"" + num(r.width) + "\" height=\"" + num(r.height) +
         "\" border=\"0\" alt=\"" + r.alt;
    // The anchor closed here is opened by the pop() or pagepop() text placed just before the tag.
    s += close_anchor ? "\"></a>" : "\">";
    return s;
}

std::string box(const ImageRecord& r) {
    return "<div class=\"picr\" style=\"width:" + num(r.width) + "px;\">";
}

// The popup is 40 larger each way than the image: 600 by 400 gives "640|440".
std::string pop(const ImageRecord& f, std::string_view folder) {
    std::string s = "!!pop[p" + f.base + "|";
    s += folder;
    s += "/" + f.file + "|" + num(f.width + 40) + "|" + num(f.height + 40) + "]";
    return s;
}

// Opens the page named after the image instead of the image file, with 60 added to the height: 600
// by 400 gives "640|460".
std::string pagepop(const ImageRecord& f, std::string_view folder) {
    std::string s = "!!pop[p" + f.base + "|";
    s += folder;
    s += "/" + f.base + ".htm|" + num(f.width + 40) + "|" + num(f.height + 60) + "]";
    return s;
}

std::string rec(const ImageRecord& r) {
    return "!!1[" + r.file + "|" + num(r.width) + "|" + num(r.height) + "|" + r.alt + "|" + r.base +
           "|" + r.credit + "|" + r.caption + "]";
}

// The order of the fields is fixed by kBangDefinition, which picks them by position: !1 is the
// thumbnail's file, !6 the full base name, !7 the full file, !10 and !11 the enlarged popup size.
// A field put in the middle would shift all later numbers.
std::string pair_rec(const ImageRecord& t, const ImageRecord& f) {
    return "!!1[" + t.file + "|" + num(t.width) + "|" + num(t.height) + "|" + t.alt + "|" + t.base +
           "|" + t.fullbase + "|" + f.file + "|" + num(f.width) + "|" + num(f.height) + "|" +
           num(f.width + 40) + "|" + num(f.height + 40) + "|" + num(f.height + 60) + "]";
}

constexpr std::string_view kBangDefinition =
    "!!1 = <td>!!pop[p!6|images/!7|!10|!11]<img src=\"images/!1\" width=\"!2\" height=\"!3\" "
    "alt=\"!4\" border=\"0\"></a><br>!4</td>";

// A table of pair records, `per_row` to a row.
std::string bang_table(std::string_view first_line, const std::vector<std::string>& records,
                       std::size_t per_row) {
    std::string s(first_line);
    s += "\r\n\r\n<tr>\r\n";
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The break goes before a record, so a full last row leaves no empty one behind: four
        // records at two per row break only before the third. per_row must not be zero.
        if (i > 0 && i % per_row == 0) s += "</tr><tr>\r\n";
        s += records[i] + "\r\n";
    }
    s += "</tr>\r\n";
    return s;
}

}  // namespace

// Pairs hold indexes into the table, so they hold good only while it is unchanged. A thumbnail is
// paired with every record of the matching base: "a_t" gives two pairs when both "a.jpg" and
// "a.gif" have the base "a".
std::vector<ThumbnailPair> thumbnail_pairs(const std::vector<ImageRecord>& table) {
    std::unordered_map<std::string, std::vector<std::size_t>> by_base;
    for (std::size_t i = 0; i < table.size(); ++i) by_base[table[i].base].push_back(i);
    std::vector<ThumbnailPair> pairs;
    for (std::size_t t = 0; t < table.size(); ++t) {
        const std::string& base = table[t].base;
        // The length test comes first because size() - 2 would wrap round for a shorter base.
        // compare() is nonzero when the ending differs from "_t", and such a thumbnail is skipped.
        if (!table[t].thumbnail || base.size() < 2 || base.compare(base.size() - 2, 2, "_t")) {
            continue;
        }
        auto it = by_base.find(base.substr(0, base.size() - 2));
        if (it == by_base.end()) continue;
        for (std::size_t f : it->second) pairs.push_back({t, f});
    }
    return pairs;
}

std::string credit_block(const ImageRecord& r) {
    std::string cb;
    if (!r.credit.empty()) cb = "<div class=\"credit\">" + r.credit + "</div>";
    // A caption without a credit needs a line break to get below the image; after a credit, the
    // end of that block already starts a new line.
    if (!r.caption.empty()) cb = (cb.empty() ? std::string("<br>") : cb) + r.caption;
    return cb;
}

std::vector<OutputFile> picture_list_files(const std::vector<ImageRecord>& table,
                                           std::string_view folder) {
    // The eleven sections of "_piclist.txt", in their order there.
    std::string sec[12];
    std::string pichtml;
    bool any_full = false;
    // Thumbnails feed sections 2, 7 and 10, full images 1, 6, 9 and 11; table order is kept within
    // each. The array has twelve places so that an index equals its section number, and place 0
    // stays empty.
    for (const ImageRecord& r : table) {
        const std::string tag = img(r, folder, false);
        const std::string boxed = "\r\n" + box(r) + tag + credit_block(r) + "</div>";
        if (r.thumbnail) {
            sec[2] += "\r\n" + tag;
            sec[7] += boxed;
            sec[10] += "\r\n" + rec(r);
        } else {
            any_full = true;
            sec[1] += "\r\n" + tag;
            sec[6] += boxed;
            sec[9] += "\r\n" + rec(r);
            sec[11] += "@file = " + r.base + "\r\n@title = " + r.alt +
                       "\r\n@TIGHTPRINT\r\n@@4\r\n" + tag + "\r\n@@5\r\n\r\n";
            pichtml += "@file = " + r.base + "\r\n@title = " + r.alt + "\r\n" + tag + "\r\n";
        }
    }
    const std::vector<ThumbnailPair> pairs = thumbnail_pairs(table);
    std::vector<std::string> pair_records;
    pair_records.reserve(pairs.size());
    for (const ThumbnailPair& p : pairs) {
        const ImageRecord& t = table[p.thumb];
        const ImageRecord& f = table[p.full];
        const std::string thumb_link = img(t, folder, true);
        sec[3] += "\r\n" + pop(f, folder) + thumb_link;
        // Sections 4 and 5 differ only in the popup's target, the image itself or its page; size,
        // credit and caption of the box come from the thumbnail.
        sec[4] += "\r\n" + box(t) + pop(f, folder) + thumb_link + credit_block(t) + "</div>";
        sec[5] += "\r\n" + box(t) + pagepop(f, folder) + thumb_link + credit_block(t) + "</div>";
        // Kept as a list as well as in section 8, because the tables need single records to break
        // into rows.
        pair_records.push_back(pair_rec(t, f));
        sec[8] += "\r\n" + pair_records.back();
    }

    std::vector<OutputFile> out;
    std::string piclist;
    for (int i = 1; i <= 11; ++i) {
        // An empty section leaves no blank line. Section 10, when present, gets an extra one after
        // it.
        if (sec[i].empty()) continue;
        piclist += sec[i];
        piclist += kCrLf;
        if (i == 10) piclist += kCrLf;
    }
    out.push_back({"_piclist.txt", std::move(piclist)});
    if (any_full) out.push_back({"_pichtml.txt", pichtml + "\r\n"});
    if (!pairs.empty()) {
        // Only the four-column file defines the snippet live; the others leave it to the page
        // list that includes them.
        std::string bang =
            ";!!1 = <a href=\"!6.htm\"><img src=\"images/!1\" width=!2 "
            "height=!3 alt=\"!4\"></a>\r\n\r\n" +
            sec[8] + "\r\n";
        out.push_back({"_banglist.txt", std::move(bang)});
        // The leading semicolon turns the definition into a comment line.
        const std::string commented = ";" + std::string(kBangDefinition);
        out.push_back({"_banglist2.txt", bang_table(commented, pair_records, 2)});
        out.push_back({"_banglist3.txt", bang_table(commented, pair_records, 3)});
        out.push_back({"_banglist4.txt", bang_table(kBangDefinition, pair_records, 4)});
    }
    return out;
}

}  // namespace lom
