/*
 * Checks how readtemplate splits "_template.txt" at the body marker, follows include lines and
 * reports what it cannot find. The tests put files into a TestSite, run readtemplate on its state,
 * then compare the totals, the texts in the two tables and the reporter's messages. The marker
 * belongs to the top and is its last line, so a top total counts it.
 */
#include "generator/template.h"

#include <gtest/gtest.h>

#include "generator/runstate.h"
#include "tests/test_site.h"

namespace lom {
namespace {

using testing::TestSite;
using Lines = std::vector<std::string>;

// Reads in the constructor, so a test can look at totals, lines and messages as soon as the object
// exists. The result of readtemplate is dropped here.
struct Read {
    explicit Read(std::string_view tmpl) {
        site.add("_template.txt", tmpl);
        readtemplate(site.st());
    }
    Lines top() const { return part(site.st().site.template_top, st().site.template_top_total); }
    Lines bottom() const {
        return part(site.st().site.template_bottom, st().site.template_bottom_total);
    }
    // Counts up to the total and not to the table's size, so a total that runs ahead of its table
    // shows as "<empty>" entries instead of an index past the end.
    static Lines part(const std::vector<StoredLine>& table, int total) {
        Lines out;
        for (int i = 0; i < total; ++i) {
            out.push_back(i < static_cast<int>(table.size()) ? table[i].text : "<empty>");
        }
        return out;
    }
    const RunState& st() const { return site.st(); }
    TestSite site;
};

TEST(Template, SplitsAtTheMarkerWhichEndsTheTop) {
    Read r("a\nb\n<!--BODY HERE-->\nc\nd\n");
    EXPECT_EQ(r.st().site.template_top_total, 3);
    EXPECT_EQ(r.st().site.template_bottom_total, 2);
    EXPECT_EQ(r.top(), (Lines{"a", "b", "<!--BODY HERE-->"}));
    EXPECT_EQ(r.bottom(), (Lines{"c", "d"}));
}

TEST(Template, MarkerInAnyCaseButNotIndented) {
    EXPECT_EQ(Read("x\n<!--body here-->\ny\n").st().site.template_top_total, 2);
    // One blank before the marker is enough to make it ordinary text: with no marker found, the
    // three lines count for the bottom and the top total stays 0.
    Read indented("x\n <!--BODY HERE-->\ny\n");
    EXPECT_EQ(indented.st().site.template_top_total, 0);
    EXPECT_EQ(indented.st().site.template_bottom_total, 3);
    EXPECT_EQ(indented.bottom(), (Lines{"<empty>", "<empty>", "<empty>"}));
}

TEST(Template, CommentsAndIncludes) {
    TestSite site;
    site.add("_template.txt",
             ";comment\n+menu.txt\nASP:+scripts.txt\n++menu.txt\ndir1:+dir1.txt\n"
             "<!--BODY HERE-->\nfoot\n");
    // Lines of an included file are taken as text: ";" starts no comment there and "+" no further
    // include, but the title line is dropped.
    site.add("menu.txt", "<title>dropped</title>\n;kept\n<!--BODY HERE-->\n+not an include\n");
    site.add("scripts.txt", "<% x %>\n");
    site.add("dir1.txt", "d\n");
    readtemplate(site.st());
    Lines top;
    for (int i = 0; i < site.st().site.template_top_total; ++i) {
        top.push_back(site.st().site.template_top[i].text);
    }
    // The marker out of menu.txt does not end the top; the template's own marker, the ninth line,
    // does. A mark before the "+" is put on the included line, with "dir1:" turned into capitals.
    EXPECT_EQ(top, (Lines{";kept", "<!--BODY HERE-->", "+not an include", "ASP:<% x %>", ";kept",
                          "<!--BODY HERE-->", "+not an include", "DIR1:d", "<!--BODY HERE-->"}));
    EXPECT_EQ(*site.st().site.template_top[3].origin.file, "scripts.txt");
    EXPECT_TRUE(site.reporter.messages.empty());
}

TEST(Template, MissingIncludeIsReportedAndSkipped) {
    Read r("a\n+nothere.txt\n<!--BODY HERE-->\n");
    EXPECT_EQ(r.site.reporter.messages,
              (Lines{"_template.txt:2: ++ template+nothere.txt Not found"}));
    EXPECT_EQ(r.top(), (Lines{"a", "<!--BODY HERE-->"}));
}

TEST(Template, FirstLineRedirection) {
    TestSite site;
    site.fs.add_file("/shared/frame.txt", "shared\r\n++inc.txt\r\n<!--BODY HERE-->\r\n");
    site.add("inc.txt", "included\n");
    // The named file takes the place of the whole template: "ignored" is never read, while the
    // "++" line inside the frame is still followed.
    site.add("_template.txt", "++\\shared\\frame.txt\nignored\n");
    readtemplate(site.st());
    ASSERT_EQ(site.st().site.template_top_total, 3);
    EXPECT_EQ(site.st().site.template_top[0].text, "shared");
    EXPECT_EQ(site.st().site.template_top[1].text, "included");

    TestSite missing;
    missing.add("_template.txt", "++frame.txt\nignored\n");
    readtemplate(missing.st());
    EXPECT_EQ(missing.reporter.messages,
              (Lines{"_template.txt:1: File: frame.txt not found... aborting"}));
    EXPECT_EQ(missing.st().site.template_top_total, 0);
    EXPECT_EQ(missing.st().site.template_bottom_total, 0);
}

TEST(Template, MissingTemplate) {
    TestSite site;
    readtemplate(site.st());
    EXPECT_EQ(site.reporter.messages, (Lines{"Oops! _template.txt doesn't exist!"}));
}

TEST(Template, ThousandLinesPerPart) {
    std::string top;
    for (int i = 0; i < 999; ++i) top += "t\n";
    Read fits(top + "<!--BODY HERE-->\n" + top + "b\n");
    EXPECT_TRUE(fits.site.reporter.messages.empty());
    EXPECT_EQ(fits.st().site.template_top_total, 1000);
    EXPECT_EQ(fits.st().site.template_bottom_total, 1000);

    // The top is 1001 "t" lines here, one too many before the marker comes, and the total ends at
    // 0, not at 1000.
    Read over(top + "t\nt\n<!--BODY HERE-->\n");
    EXPECT_EQ(over.site.reporter.messages,
              (Lines{"_template.txt:1001: More than 1000 template lines exceeds current program "
                     "limit!"}));
    EXPECT_EQ(over.st().site.template_top_total, 0);
}

}  // namespace
}  // namespace lom
