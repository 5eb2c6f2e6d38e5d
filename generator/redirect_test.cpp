/*
 * Runs whole builds on a test site and compares the page files they leave with the expected
 * redirect markup. The expected text is spelled out here in full instead of being taken from
 * redirectpage, so a change to the markup must be made in both places. One test covers the forms
 * of the redirect line, the other the link that remains on another page.
 */
#include "generator/redirect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_site.h"

namespace lom {
namespace {

using testing::crlf;
using testing::TestSite;

// Written with bare line feeds; crlf gives the text the CR LF ends that redirectpage writes.
std::string kind1(const std::string& title, const std::string& target) {
    return crlf("<HTML lang=\"en\">\n<HEAD>\n<TITLE>Redirection of: " + title +
                "</TITLE>\n"
                "<META HTTP-EQUIV=\"Refresh\" CONTENT=\"2; URL=" +
                target +
                "\">\n"
                "</HEAD>\n<BODY>\n<CENTER>\n<H3>" +
                title +
                " has moved.</H3>\n"
                "<P><B>Your browser should take you there in a few moments.</B></P>\n"
                "<P><B>If it doesn't, <A HREF=\"" +
                target +
                "\">Click Here</A></B></P>\n"
                "</BODY></HTML>\n");
}

// Differs from kind1 only by the script block, which stands between the refresh and the end of the
// head.
std::string kind2(const std::string& title, const std::string& target) {
    return crlf("<HTML lang=\"en\">\n<HEAD>\n<TITLE>Redirection of: " + title +
                "</TITLE>\n"
                "<META HTTP-EQUIV=\"Refresh\" CONTENT=\"2; URL=" +
                target +
                "\">\n"
                "<SCRIPT LANGUAGE=\"JavaScript\">\n<!-- \nwindow.location=\"" +
                target +
                "\";\n// -->\n</script>\n"
                "</HEAD>\n<BODY>\n<CENTER>\n<H3>" +
                title +
                " has moved.</H3>\n"
                "<P><B>Your browser should take you there in a few moments.</B></P>\n"
                "<P><B>If it doesn't, <A HREF=\"" +
                target +
                "\">Click Here</A></B></P>\n"
                "</BODY></HTML>\n");
}

// The whole page is the redirect text and the writer's line end: no template, no body.
TEST(Redirect, PagesOfBothKinds) {
    struct Case {
        std::string entry, page;
    };
    // The third case shows that lower case and a blank instead of the bar are accepted, and that a
    // blank inside the target stays. A redirect without a target still makes a page, with an empty
    // URL. In the last case the "@CROSS" text takes the place of the title.
    const Case cases[] = {
        {"@REDIRECT|newpage.htm", kind1("Old page", "newpage.htm") + "\r\n"},
        {"@REDIRECT2|newpage.htm", kind2("Old page", "newpage.htm") + "\r\n"},
        {"@redirect2 http://x.example/a b", kind2("Old page", "http://x.example/a b") + "\r\n"},
        {"@REDIRECT", kind1("Old page", "") + "\r\n"},
        {"@REDIRECT2", kind2("Old page", "") + "\r\n"},
        {"@CROSS = Crossed\n@REDIRECT|n.htm", kind1("Crossed", "n.htm") + "\r\n"},
    };
    for (const Case& c : cases) {
        // A new site for each case, so that no page or message of one case reaches the next.
        TestSite site;
        site.add("_template.txt", "<p>top</p>\n<!--BODY HERE-->\n<p>bottom</p>\n");
        site.add("_html.txt", "@FILE = oldpage\n@TITLE = Old page\n" + c.entry +
                                  "\nbody text\n@FILE = other\n@TITLE = Other\n");
        site.doit();
        EXPECT_EQ(site.file("/site/oldpage.htm"), c.page) << c.entry;
        EXPECT_EQ(site.reporter.messages, std::vector<std::string>{}) << c.entry;
    }
}

TEST(Redirect, OtherPagesStillListTheMovedPage) {
    TestSite site;
    site.add("_template.txt", "<!--BODY HERE-->\n");
    site.add("_html.txt",
             "@FILE = index\n@TITLE = Home\n@NAKED\n<!--TOC HERE-->\n"
             "@FILE = oldpage\n@TITLE = Old page\n@REDIRECT|newpage.htm\n");
    site.doit();
    // The link goes to the moved page's own file, not to newpage.htm, so a visitor passes through
    // the redirect page.
    EXPECT_EQ(site.file("/site/index.htm"), crlf("<li> <a href=\"oldpage.htm\">Old page</a>\n\n"));
}

}  // namespace
}  // namespace lom
