/*
 * Checks the texts a picture run hands over for writing, largely as whole strings with their line
 * ends. Records are built by hand through a small helper, so no directory is read and no picture
 * is measured. They go straight into the credit, pairing and file-list functions, and the results
 * are compared with literals. A changed separator, blank line or section order therefore makes
 * these tests fail.
 */
#include "pictures/piclist.h"

#include <gtest/gtest.h>

namespace lom {
namespace {

// Follows the first-dot and "_t" naming rules, so "frog_t.jpg" gets base "frog_t", fullbase "frog"
// and, without an explicit alt, alt "frog". Credit, caption and stored_alt stay empty unless a
// test sets them.
ImageRecord picture(const std::string& file, int w, int h, const std::string& alt = "") {
    ImageRecord r;
    r.file = file;
    r.width = w;
    r.height = h;
    r.thumbnail = file.find("_t.") != std::string::npos;
    r.base = file.substr(0, file.find('.'));
    r.fullbase = r.base;
    if (r.fullbase.size() > 2 && r.fullbase.substr(r.fullbase.size() - 2) == "_t") {
        r.fullbase.resize(r.fullbase.size() - 2);
    }
    r.alt = alt.empty() ? r.fullbase : alt;
    return r;
}

// The result points into the caller's vector, so it holds only while that vector lives unchanged.
// An absent name gives null.
const OutputFile* find(const std::vector<OutputFile>& files, const std::string& name) {
    for (const OutputFile& f : files) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

TEST(CreditBlock, CombinesCreditAndCaption) {
    struct Case {
        const char* credit;
        const char* caption;
        const char* block;
    };
    // "<br>" appears only for a caption without a credit. A div is a block element, so after a
    // credit the caption already starts on a new line.
    const Case cases[] = {
        {"", "", ""},
        {"Ann", "", "<div class=\"credit\">Ann</div>"},
        {"", "A frog", "<br>A frog"},
        {"Ann", "A frog", "<div class=\"credit\">Ann</div>A frog"},
    };
    for (const Case& c : cases) {
        ImageRecord r;
        r.credit = c.credit;
        r.caption = c.caption;
        EXPECT_EQ(credit_block(r), c.block) << c.credit << "|" << c.caption;
    }
}

TEST(ThumbnailPairs, PairByBaseNameCaseSensitively) {
    const std::vector<ImageRecord> table = {
        picture("Frog.jpg", 10, 10), picture("frog_t.gif", 5, 5), picture("x.gif", 10, 10),
        picture("x.jpg", 10, 10),    picture("x_t.gif", 5, 5),    picture("y_T.jpg", 5, 5),
        picture("y.jpg", 10, 10),
    };
    // The capital T keeps "y_T.jpg" from being a thumbnail, so it cannot pair with y.jpg either.
    EXPECT_FALSE(table[5].thumbnail);
    const std::vector<ThumbnailPair> pairs = thumbnail_pairs(table);
    // "Frog" and "frog" differ in case, so frog_t.gif finds no partner. x_t.gif at index 4 matches
    // x.gif at 2 and x.jpg at 3, which gives two pairs with the same thumb.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].thumb, 4u);
    EXPECT_EQ(pairs[0].full, 2u);
    EXPECT_EQ(pairs[1].thumb, 4u);
    EXPECT_EQ(pairs[1].full, 3u);
}

// One full-size picture with its thumbnail is enough to produce all six files. The two records
// have different captions, so a box filled from the wrong record would show.
TEST(PictureListFiles, WritesEverySectionForOnePair) {
    ImageRecord full = picture("frog.jpg", 100, 80, "A &quot;green&quot; frog");
    full.credit = "Ann";
    full.caption = "In the pond";
    ImageRecord thumb = picture("frog_t.jpg", 50, 40, "A &quot;green&quot; frog");
    thumb.caption = "Small";
    const std::vector<OutputFile> files = picture_list_files({full, thumb}, "images");
    ASSERT_EQ(files.size(), 6u);
    EXPECT_EQ(files[0].name, "_piclist.txt");
    const std::string img_full =
        "<img src=\"images/frog.jpg\" width=\"100\" height=\"80\" "
        "border=\"0\" alt=\"A &quot;green&quot; frog\">";
    const std::string img_thumb =
        "<img src=\"images/frog_t.jpg\" width=\"50\" height=\"40\" "
        "border=\"0\" alt=\"A &quot;green&quot; frog\">";
    // The closing tag has no opening one in the expected text; this image stands directly after a
    // !!pop call wherever it is used.
    const std::string link_thumb =
        "<img src=\"images/frog_t.jpg\" width=\"50\" height=\"40\" "
        "border=\"0\" alt=\"A &quot;green&quot; frog\"></a>";
    // The last three numbers derive from the full picture's 100 by 80: 100 + 40 = 140, 80 + 40 =
    // 120 and 80 + 60 = 140. The larger height is the one used where the popup opens frog.htm
    // instead of frog.jpg.
    const std::string pair =
        "!!1[frog_t.jpg|50|40|A &quot;green&quot; frog|frog_t|frog|frog.jpg|"
        "100|80|140|120|140]";
    // The sections come in a fixed order: plain tags, popup links, boxed popup links, boxes, pair
    // records, single records, page entries. A box is as wide as the image shown in it, 50px for
    // the thumbnail and 100px for the full picture.
    EXPECT_EQ(files[0].text,
              "\r\n" + img_full + "\r\n" + "\r\n" + img_thumb + "\r\n" +
                  "\r\n!!pop[pfrog|images/frog.jpg|140|120]" + link_thumb + "\r\n" +
                  "\r\n<div class=\"picr\" style=\"width:50px;\">!!pop[pfrog|images/frog.jpg|140|"
                  "120]" +
                  link_thumb + "<br>Small</div>\r\n" +
                  "\r\n<div class=\"picr\" style=\"width:50px;\">!!pop[pfrog|images/frog.htm|140|"
                  "140]" +
                  link_thumb + "<br>Small</div>\r\n" +
                  "\r\n<div class=\"picr\" style=\"width:100px;\">" + img_full +
                  "<div class=\"credit\">Ann</div>In the pond</div>\r\n" +
                  "\r\n<div class=\"picr\" style=\"width:50px;\">" + img_thumb +
                  "<br>Small</div>\r\n" + "\r\n" + pair + "\r\n" +
                  "\r\n!!1[frog.jpg|100|80|A &quot;green&quot; frog|frog|Ann|In the pond]\r\n" +
                  "\r\n!!1[frog_t.jpg|50|40|A &quot;green&quot; frog|frog_t||Small]\r\n\r\n" +
                  "@file = frog\r\n@title = A &quot;green&quot; frog\r\n@TIGHTPRINT\r\n@@4\r\n" +
                  img_full + "\r\n@@5\r\n\r\n\r\n");
    EXPECT_EQ(files[1].name, "_pichtml.txt");
    EXPECT_EQ(files[1].text,
              "@file = frog\r\n@title = A &quot;green&quot; frog\r\n" + img_full + "\r\n\r\n");
    EXPECT_EQ(files[2].name, "_banglist.txt");
    EXPECT_EQ(files[2].text,
              ";!!1 = <a href=\"!6.htm\"><img src=\"images/!1\" width=!2 height=!3 "
              "alt=\"!4\"></a>\r\n\r\n\r\n" +
                  pair + "\r\n");
    const std::string def =
        "!!1 = <td>!!pop[p!6|images/!7|!10|!11]<img src=\"images/!1\" "
        "width=\"!2\" height=\"!3\" alt=\"!4\" border=\"0\"></a><br>!4</td>";
    EXPECT_EQ(files[3].name, "_banglist2.txt");
    // The definition line starts with ";" in the second and third snippet files but not in the
    // fourth. With a single pair there is no row break, so the rest is the same.
    EXPECT_EQ(files[3].text, ";" + def + "\r\n\r\n<tr>\r\n" + pair + "\r\n</tr>\r\n");
    EXPECT_EQ(files[4].name, "_banglist3.txt");
    EXPECT_EQ(files[4].text, files[3].text);
    EXPECT_EQ(files[5].name, "_banglist4.txt");
    EXPECT_EQ(files[5].text, def + "\r\n\r\n<tr>\r\n" + pair + "\r\n</tr>\r\n");
}

TEST(PictureListFiles, FullSizeOnlyLeavesTheSnippetFilesAlone) {
    const std::vector<OutputFile> files =
        picture_list_files({picture("a.gif", 3, 4), picture("b.jpg", 5, 6)}, "pics");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].name, "_pichtml.txt");
    const std::string a =
        "<img src=\"pics/a.gif\" width=\"3\" height=\"4\" border=\"0\" alt=\"a\">";
    const std::string b =
        "<img src=\"pics/b.jpg\" width=\"5\" height=\"6\" border=\"0\" alt=\"b\">";
    // Each section lists both pictures before the next one begins. Empty credit and caption keep
    // their separators in a record ("a|a||"), while a box simply closes after its image.
    EXPECT_EQ(files[0].text,
              "\r\n" + a + "\r\n" + b + "\r\n" + "\r\n<div class=\"picr\" style=\"width:3px;\">" +
                  a + "</div>" + "\r\n<div class=\"picr\" style=\"width:5px;\">" + b +
                  "</div>\r\n" + "\r\n!!1[a.gif|3|4|a|a||]\r\n!!1[b.jpg|5|6|b|b||]\r\n" +
                  "@file = a\r\n@title = a\r\n@TIGHTPRINT\r\n@@4\r\n" + a + "\r\n@@5\r\n\r\n" +
                  "@file = b\r\n@title = b\r\n@TIGHTPRINT\r\n@@4\r\n" + b + "\r\n@@5\r\n\r\n\r\n");
}

// A lone thumbnail still gets its tag, box and record, but no page entry, and the missing pair
// leaves out the snippet files.
TEST(PictureListFiles, ThumbnailsWithoutPartnersWriteNoPichtml) {
    const std::vector<OutputFile> files = picture_list_files({picture("a_t.gif", 3, 4)}, "f");
    ASSERT_EQ(files.size(), 1u);
    const std::string a = "<img src=\"f/a_t.gif\" width=\"3\" height=\"4\" border=\"0\" alt=\"a\">";
    EXPECT_EQ(files[0].text, "\r\n" + a + "\r\n" + "\r\n<div class=\"picr\" style=\"width:3px;\">" +
                                 a + "</div>\r\n" + "\r\n!!1[a_t.gif|3|4|a|a_t||]\r\n\r\n");
}

// The list file is returned even with an empty text, so writing it replaces an earlier list
// instead of leaving outdated entries.
TEST(PictureListFiles, NoPicturesLeaveAnEmptyList) {
    const std::vector<OutputFile> files = picture_list_files({}, "images");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "_piclist.txt");
    EXPECT_EQ(files[0].text, "");
}

TEST(PictureListFiles, SnippetTablesBreakRows) {
    std::vector<ImageRecord> table;
    for (char c = 'a'; c <= 'e'; ++c) {
        table.push_back(picture(std::string(1, c) + ".jpg", 10, 10));
        table.push_back(picture(std::string(1, c) + "_t.jpg", 2, 2));
    }
    const std::vector<OutputFile> files = picture_list_files(table, "images");
    ASSERT_EQ(files.size(), 6u);
    auto row_breaks = [&](const std::string& name) {
        const OutputFile* f = find(files, name);
        int n = 0;
        // Testing f first makes a missing file count as no breaks. Moving p one past the start of
        // a match is enough, because the searched text cannot overlap itself.
        for (std::size_t p = 0; f && (p = f->text.find("</tr><tr>", p)) != std::string::npos; ++p) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(row_breaks("_banglist4.txt"), 1);
    // Rows of two split the five pairs into 2 + 2 + 1, hence two breaks.
    EXPECT_EQ(row_breaks("_banglist2.txt"), 2);
    EXPECT_EQ(row_breaks("_banglist3.txt"), 1);
    // The popup sizes follow from the 10 by 10 picture: 10 + 40 = 50 twice, then 10 + 60 = 70.
    auto rec = [](char c) {
        return "!!1[" + std::string(1, c) + "_t.jpg|2|2|" + std::string(1, c) + "|" +
               std::string(1, c) + "_t|" + std::string(1, c) + "|" + std::string(1, c) +
               ".jpg|10|10|50|50|70]\r\n";
    };
    // Cutting at the first "<tr>" drops the definition line. The row breaks after the third pair,
    // and no break follows the last one.
    EXPECT_EQ(find(files, "_banglist3.txt")
                  ->text.substr(find(files, "_banglist3.txt")->text.find("<tr>")),
              "<tr>\r\n" + rec('a') + rec('b') + rec('c') + "</tr><tr>\r\n" + rec('d') + rec('e') +
                  "</tr>\r\n");
}

}  // namespace
}  // namespace lom
