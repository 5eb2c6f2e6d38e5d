/*
 * Tests the sizer from single alt lines up to whole runs on an in-memory disk. The first group
 * feeds text or names to the parsing and describing functions and checks the resulting fields. The
 * run tests lay out a small site, start the sizer and then compare the files, messages, last
 * status, opened paths and current directory. Failures are produced by blocking writes or reads of
 * chosen paths, which shows what survives when a step does not work.
 */
#include "pictures/picsizer.h"

#include <gtest/gtest.h>

#include <set>

#include "base/filesystem.h"
#include "base/reporter.h"
#include "pictures/testpictures.h"

namespace lom {
namespace {

using lom::testing::gif_bytes;
using lom::testing::jpeg_bytes;
using Messages = std::vector<std::string>;

TEST(Readalt, TakesUpToFourFields) {
    struct Case {
        const char* line;
        const char* file;
        const char* alt;
        const char* thumb;
        const char* credit;
        const char* caption;
    };
    // Missing fields and empty ones give the same result, and a fifth field is dropped. In
    // "x.y.jpg" the "_t" goes before the first dot, giving "x_t.y.jpg"; a name without a dot has
    // no thumbnail name. Spaces are kept, even around the name.
    const Case cases[] = {
        {"x.jpg|A frog|Ann|In the pond", "x.jpg", "A frog", "x_t.jpg", "Ann", "In the pond"},
        {"x.jpg|A frog", "x.jpg", "A frog", "x_t.jpg", "", ""},
        {"x.jpg", "x.jpg", "", "x_t.jpg", "", ""},
        {"x.jpg|A frog|Ann", "x.jpg", "A frog", "x_t.jpg", "Ann", ""},
        {"x.jpg|a|b|c|d|e", "x.jpg", "a", "x_t.jpg", "b", "c"},
        {"x.jpg|Say \"hi\"|", "x.jpg", "Say &quot;hi&quot;", "x_t.jpg", "", ""},
        {"x.y.jpg||Ann|", "x.y.jpg", "", "x_t.y.jpg", "Ann", ""},
        {"noext|A", "noext", "A", "", "", ""},
        {" x.jpg | A ", " x.jpg ", " A ", " x_t.jpg ", "", ""},
    };
    for (const Case& c : cases) {
        CollectingReporter reporter;
        // Starts as true so that the check below proves readalt clears the flag itself.
        bool over = true;
        AltTable table = readalt(c.line, reporter, over);
        // Stops the test here if the count is wrong, since entry 0 is read next.
        ASSERT_EQ(table.entries().size(), 1u) << c.line;
        const AltEntry& e = table.entries()[0];
        EXPECT_EQ(e.file, c.file) << c.line;
        EXPECT_EQ(e.alt, c.alt) << c.line;
        EXPECT_EQ(e.thumb, c.thumb) << c.line;
        EXPECT_EQ(e.credit, c.credit) << c.line;
        EXPECT_EQ(e.caption, c.caption) << c.line;
        EXPECT_FALSE(over);
        EXPECT_EQ(reporter.messages, Messages{});
    }
}

TEST(Readalt, SkipsCommentsAndEmptyLinesAndFindsTheFirstMatch) {
    CollectingReporter reporter;
    bool over = false;
    AltTable table =
        readalt("; pictures of the pond\r\n\r\nx.jpg|first\r\nx_t.jpg|second\nx.jpg|third\r",
                reporter, over);
    // The comment and the empty line make no entries, while the repeated x.jpg does: it stays in
    // the list although a lookup returns the first one.
    ASSERT_EQ(table.entries().size(), 3u);
    ASSERT_NE(table.find("x.jpg"), nullptr);
    EXPECT_EQ(table.find("x.jpg")->alt, "first");
    // x_t.jpg is the first entry's thumbnail name before it is the second entry's file name.
    EXPECT_EQ(table.find("x_t.jpg")->alt, "first");
    EXPECT_EQ(table.find("X.jpg"), nullptr);
    // The extension is part of the thumbnail name, so an entry for x.jpg answers to x_t.jpg but
    // not to x_t.gif.
    EXPECT_EQ(table.find("x_t.gif"), nullptr);
}

TEST(Readalt, DropsEntriesPastTheLimit) {
    std::string text;
    // Two lines more than allowed, yet only one message is expected, because reading stops at the
    // first line that does not fit.
    for (int i = 0; i < kMaxAltEntries + 2; ++i) text += "p" + std::to_string(i) + ".jpg|x\r\n";
    CollectingReporter reporter;
    bool over = false;
    AltTable table = readalt(text, reporter, over);
    EXPECT_EQ(table.entries().size(), 3000u);
    EXPECT_TRUE(over);
    EXPECT_EQ(reporter.messages,
              Messages{"More than 3000 entries in _alt.txt: only the first 3000 are used, and "
                       "_alt.txt is left as it was"});
}

TEST(DescribePicture, DefaultsAndThumbnailNames) {
    struct Case {
        const char* file;
        const char* entry_alt;  // null: no entry
        const char* alt;
        const char* base;
        const char* stored;
        const char* fullbase;
        bool thumbnail;
    };
    // Thumbnail and base follow different rules: "_t." counts anywhere in the name, but the base
    // ends at the first dot. So a.b_t.jpg is a thumbnail with base "a", and x_t.y.jpg one with
    // base "x_t". An alt equal to the base is not stored, while "tree_t" is stored whole and shown
    // as "tree".
    const Case cases[] = {
        {"x.jpg", nullptr, "x", "x", "", "x", false},
        {"x_t.gif", nullptr, "x", "x_t", "", "x", true},
        {"x.jpg", "A frog", "A frog", "x", "A frog", "x", false},
        {"x.jpg", "x", "x", "x", "", "x", false},
        {"x.jpg", "", "x", "x", "", "x", false},
        {"x_t.jpg", "A frog", "A frog", "x_t", "A frog", "x", true},
        {"x.jpg", "tree_t", "tree", "x", "tree_t", "x", false},
        {"x_T.jpg", nullptr, "x_T", "x_T", "", "x_T", false},
        {"a.b_t.jpg", nullptr, "a", "a", "", "a", true},
        {"x_t.y.jpg", nullptr, "x", "x_t", "", "x", true},
    };
    for (const Case& c : cases) {
        AltEntry e;
        // A std::string must not be built from a null pointer. Null here means no entry at all,
        // while "" means an entry with an empty alt text.
        e.alt = c.entry_alt ? c.entry_alt : "";
        e.credit = "Ann";
        const ImageRecord r = describe_picture(c.file, c.entry_alt ? &e : nullptr);
        EXPECT_EQ(r.alt, c.alt) << c.file;
        EXPECT_EQ(r.base, c.base) << c.file;
        EXPECT_EQ(r.stored_alt, c.stored) << c.file;
        EXPECT_EQ(r.fullbase, c.fullbase) << c.file;
        EXPECT_EQ(r.thumbnail, c.thumbnail) << c.file;
        // The credit shows whether the entry was used: an entry with an empty alt still passes its
        // credit on.
        EXPECT_EQ(r.credit, c.entry_alt ? "Ann" : "") << c.file;
    }
}

// A site whose current directory is "/site/", with the pictures one level down in "images". It
// gathers messages and opened paths, so a test can inspect them after the run.
struct PicSite {
    // The directory is created up front, so a test without pictures still gets past the check for
    // "images".
    PicSite() { fs.add_dir("/site/images"); }
    void picture(const std::string& name, std::string bytes) {
        fs.add_file("/site/images/" + name, bytes);
    }
    // The marker keeps an absent file apart from an empty one, which matters because
    // "_piclist.txt" can be written empty.
    std::string file(const std::string& name) const {
        std::string out;
        return fs.read("/site/images/" + name, out) ? out : "<missing>";
    }
    bool run() {
        PicsizerOptions options;
        options.images = true;
        // Records the path and reports success, so no editor message appears among the expected
        // ones.
        options.open_editor = [this](const std::string& path) {
            opened.push_back(path);
            return true;
        };
        return picsizer(fs, reporter, options);
    }
    MemoryFileSystem fs{"/site/"};
    CollectingReporter reporter;
    std::vector<std::string> opened;
};

TEST(Picsizer, RewritesAltFileForFullSizePicturesInNameOrder) {
    PicSite site;
    site.picture("b.jpg", jpeg_bytes(20, 10));
    site.picture("B_t.JPG", jpeg_bytes(4, 2));
    site.picture("a.gif", gif_bytes(8, 6));
    site.picture("c_t.gif", gif_bytes(4, 3));
    site.picture("notes.txt", "x");
    // Each line covers one case: a comment, an alt equal to the base name, an entry without a
    // picture, and an alt with plain quotes.
    site.fs.add_file("/site/images/_alt.txt",
                     "; kept out\r\nb.jpg|b|Ann|Pond\r\ngone.jpg|Gone\r\na.gif|A \"gif\"\r\n");
    EXPECT_TRUE(site.run());
    // The comment and gone.jpg are lost, as the file is rebuilt from the pictures found. The alt
    // "b" equals the base of b.jpg and is left empty, and neither thumbnail gets a line.
    EXPECT_EQ(site.file("_alt.txt"), "a.gif|A &quot;gif&quot;||\r\nb.jpg||Ann|Pond\r\n\r\n");
    EXPECT_EQ(site.reporter.messages, Messages{});
    EXPECT_EQ(site.reporter.status_, "sizer done. piclist.txt created.");
    // Both paths lie in "images", although the run has returned to "/site/" by the time they are
    // checked.
    EXPECT_EQ(site.opened, (Messages{"/site/images/_alt.txt", "/site/images/_piclist.txt"}));
    EXPECT_EQ(site.fs.current_dir(), "/site/");
    const std::string piclist = site.file("_piclist.txt");
    // Cutting at the first "<div" keeps just the plain tags: full-size pictures first, then
    // thumbnails, each group in name order.
    EXPECT_EQ(piclist.substr(0, piclist.find("<div")),
              "\r\n<img src=\"images/a.gif\" width=\"8\" height=\"6\" border=\"0\" "
              "alt=\"A &quot;gif&quot;\">"
              "\r\n<img src=\"images/b.jpg\" width=\"20\" height=\"10\" border=\"0\" alt=\"b\">"
              "\r\n"
              "\r\n<img src=\"images/B_t.JPG\" width=\"4\" height=\"2\" border=\"0\" alt=\"B\">"
              "\r\n<img src=\"images/c_t.gif\" width=\"4\" height=\"3\" border=\"0\" alt=\"c\">"
              "\r\n\r\n");
    // B_t.JPG does not pair with b.jpg: the test is case-sensitive.
    EXPECT_EQ(site.file("_banglist.txt"), "<missing>");
}

TEST(Picsizer, FailedAltWriteKeepsTheOldFileWhole) {
    PicSite site;
    site.picture("x.jpg", jpeg_bytes(10, 10));
    const std::string old = "x.jpg|A frog|Ann|Pond\r\nother.jpg|Keep me\r\n";
    site.fs.add_file("/site/images/_alt.txt", old);
    // Only this one path refuses writes, so the list files can still be written in the same run.
    site.fs.fail_writes_to("/site/images/_alt.txt");
    EXPECT_FALSE(site.run());
    EXPECT_EQ(site.file("_alt.txt"), old);
    EXPECT_EQ(site.reporter.messages, Messages{"Cannot write _alt.txt"});
    // The closing status is sent only when all writes worked, so the last one seen is the name of
    // the last picture.
    EXPECT_EQ(site.reporter.status_, "x.jpg");
    // The lists do not depend on the new _alt.txt and are still written.
    EXPECT_NE(site.file("_piclist.txt").find("alt=\"A frog\""), std::string::npos);
    EXPECT_EQ(site.fs.current_dir(), "/site/");
}

// A disk on which some files cannot be read.
class LockedFileSystem : public MemoryFileSystem {
  public:
    using MemoryFileSystem::MemoryFileSystem;
    using MemoryFileSystem::read;
    // Imitates a file that exists but cannot be read: is_file still finds it, while reading fails
    // and leaves the output empty. Comparing absolute paths lets a relative "_alt.txt" match its
    // entry in the set.
    bool read(const std::string& path, std::string& out, std::string* reason) const override {
        if (locked.count(absolute(path))) {
            out.clear();
            return false;
        }
        return MemoryFileSystem::read(path, out, reason);
    }
    // Holds absolute paths such as "/site/d.jpg"; a relative name put in here would not match.
    std::set<std::string> locked;
};

TEST(Picsizer, UnreadableAltFileStopsTheRun) {
    LockedFileSystem fs("/site/");
    fs.add_file("/site/x.jpg", jpeg_bytes(10, 10));
    fs.add_file("/site/_alt.txt", "x.jpg|A frog\r\n");
    fs.locked.insert("/site/_alt.txt");
    CollectingReporter reporter;
    // Default options work in the current directory and start no editor.
    EXPECT_FALSE(picsizer(fs, reporter, {}));
    EXPECT_EQ(reporter.messages, Messages{"Cannot read _alt.txt. Aborting"});
    // No list was written either, which shows that the run stopped before its first write.
    EXPECT_FALSE(fs.is_file("/site/_piclist.txt"));
}

TEST(Picsizer, UnmeasurablePictureIsSkippedButKeepsItsAltLine) {
    LockedFileSystem fs("/site/");
    // Three ways to fail beside one good picture: a.jpg holds plain text, b.gif ends after its
    // signature and before any size, and d.jpg is locked below.
    fs.add_file("/site/a.jpg", "not a picture");
    fs.add_file("/site/b.gif", "GIF89a");
    fs.add_file("/site/c.jpg", jpeg_bytes(3, 3));
    fs.add_file("/site/d.jpg", jpeg_bytes(3, 3));
    fs.locked.insert("/site/d.jpg");
    fs.add_file("/site/_alt.txt", "a.jpg|Keep this|Ann|\r\n");
    CollectingReporter reporter;
    // A skipped picture is reported but does not make the run fail; only stopping early or a
    // failed write does.
    EXPECT_TRUE(picsizer(fs, reporter, {}));
    EXPECT_EQ(reporter.messages, (Messages{"Cannot measure the picture a.jpg: skipped",
                                           "Cannot measure the picture b.gif: skipped",
                                           "Cannot measure the picture d.jpg: skipped"}));
    std::string alt;
    fs.read("/site/_alt.txt", alt);
    // All four pictures keep a line, measured or not, and a.jpg keeps its alt text and credit.
    EXPECT_EQ(alt, "a.jpg|Keep this|Ann|\r\nb.gif|||\r\nc.jpg|||\r\nd.jpg|||\r\n\r\n");
    std::string pichtml;
    fs.read("/site/_pichtml.txt", pichtml);
    // Only c.jpg was measured, so it alone gets a page entry. The folder in the tag is "site", the
    // name of the directory the run worked in.
    EXPECT_EQ(pichtml,
              "@file = c\r\n@title = c\r\n<img src=\"site/c.jpg\" width=\"3\" "
              "height=\"3\" border=\"0\" alt=\"c\">\r\n\r\n");
}

TEST(Picsizer, NoPicturesStillRewritesAltAndOpensTheEditor) {
    PicSite site;
    site.fs.add_file("/site/images/_alt.txt", "x.jpg|Gone\r\n");
    site.fs.add_file("/site/images/_pichtml.txt", "old pichtml");
    site.fs.add_file("/site/images/_banglist4.txt", "old bang");
    site.fs.add_file("/site/images/_piclist.txt", "old piclist");
    EXPECT_TRUE(site.run());
    // The entry without a picture is gone and just the closing empty line remains.
    EXPECT_EQ(site.file("_alt.txt"), "\r\n");
    // The old list is replaced by an empty one, while the two files below are not part of an empty
    // run and keep their earlier text.
    EXPECT_EQ(site.file("_piclist.txt"), "");
    EXPECT_EQ(site.file("_pichtml.txt"), "old pichtml");
    EXPECT_EQ(site.file("_banglist4.txt"), "old bang");
    EXPECT_EQ(site.opened.size(), 2u);
    EXPECT_EQ(site.reporter.messages, Messages{});
}

TEST(Picsizer, MissingImagesDirectoryWritesNothing) {
    MemoryFileSystem fs("/site/");
    fs.add_file("/site/x.jpg", jpeg_bytes(2, 2));
    // A picture with a similar name must not pass for the directory.
    fs.add_file("/site/Images.jpg", jpeg_bytes(2, 2));
    CollectingReporter reporter;
    PicsizerOptions options;
    options.images = true;
    bool opened = false;
    // The assignment also supplies the return value, so the editor would count as started if it
    // were called.
    options.open_editor = [&opened](const std::string&) { return opened = true; };
    EXPECT_FALSE(picsizer(fs, reporter, options));
    EXPECT_EQ(reporter.messages, Messages{"There is no Images subdirectory. Aborting"});
    EXPECT_FALSE(fs.is_file("/site/_alt.txt"));
    // The run stops before it reaches the editor step, so the callback is not used.
    EXPECT_FALSE(opened);
}

TEST(Picsizer, ReportsAnEditorThatDoesNotStart) {
    PicSite site;
    PicsizerOptions options;
    // Returning false stands for an editor that could not be started; images stays false, so the
    // expected paths lie directly in "/site/".
    options.open_editor = [](const std::string&) { return false; };
    // Editor trouble does not change the result, and the second file is still tried after the
    // first one failed.
    EXPECT_TRUE(picsizer(site.fs, site.reporter, options));
    EXPECT_EQ(site.reporter.messages, (Messages{"Cannot start the editor for /site/_alt.txt",
                                                "Cannot start the editor for /site/_piclist.txt"}));
}

TEST(Picsizer, PastThePictureLimitAltFileIsLeftAsItWas) {
    PicSite site;
    const std::string gif = gif_bytes(2, 2);
    // Makes 3001 names, p10000.gif to p13000.gif. Starting at 10000 gives all numbers five digits,
    // so name order equals number order and p13000.gif is the one cut off.
    for (int i = 0; i < kMaxPictures + 1; ++i)
        site.picture("p" + std::to_string(10000 + i) + ".gif", gif);
    site.fs.add_file("/site/images/_alt.txt", "p13000.gif|The last one\r\n");
    EXPECT_TRUE(site.run());
    EXPECT_EQ(site.reporter.messages,
              Messages{"More than 3000 pictures: only the first 3000 are measured, and _alt.txt "
                       "is left as it was"});
    // The entry belongs to the very picture that was cut, so rewriting the file would have lost
    // its text.
    EXPECT_EQ(site.file("_alt.txt"), "p13000.gif|The last one\r\n");
    const std::string pichtml = site.file("_pichtml.txt");
    // p12999 is the 3000th picture and the last one measured, which shows that the cut is not one
    // short.
    EXPECT_NE(pichtml.find("@file = p12999\r\n"), std::string::npos);
    EXPECT_EQ(pichtml.find("p13000"), std::string::npos);
}

}  // namespace
}  // namespace lom
