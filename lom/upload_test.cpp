// The upload list a build leaves for the FTP client: what it names and what it leaves out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/filesystem.h"
#include "base/paths.h"
#include "lom/session.h"
#include "tests/test_site.h"

namespace lom {
namespace {

using lom::testing::crlf;
using lom::testing::native_seps;

// A page that cannot be written is not on the server's side of the list: uploading a page
// that is not there (or an old one) fails or undoes what the build meant. The others are.
TEST(SessionUpload, APageWhoseWriteFailsIsNotRecorded) {
    for (const bool all : {false, true}) {
        MemoryFileSystem fs("/site/");
        fs.add_dir("/config");
        fs.add_file("_template.txt", "<!--BODY HERE-->\r\n");
        fs.add_file("_html.txt", crlf("@FILE = a\n@TITLE = A\none\n"
                                      "@FILE = full\n@TITLE = Full\ntwo\n"
                                      "@FILE = nodir/b\n@TITLE = B\nthree\n"
                                      "@FILE = c\n@TITLE = C\nfour\n"));
        fs.fail_writes_to("full.htm");
        CollectingReporter reporter;
        SessionConfig config;
        config.fs = &fs;
        config.reporter = &reporter;
        config.clock = &testing::test_clock();
        config.config_dir = "/config/";
        config.every_error = true;
        if (all) config.settings.set("ftp.record", "all");
        Session session(std::move(config));
        session.set_upload({true, "put @@", "/config/guestout2.bat"});

        const Summary s = session.build();
        EXPECT_EQ(s.pages_written, 2) << all;
        EXPECT_EQ(s.pages_failed, 2) << all;
        EXPECT_EQ(reporter.messages,
                  (std::vector<std::string>{
                      "_html.txt:4: Cannot write the page file full.htm: No space left on device",
                      "_html.txt:7: Cannot write the page file " + native_seps("nodir/b.htm") +
                          ": No such file or directory"}))
            << all;
        std::string batch;
        ASSERT_TRUE(fs.read("/config/guestout2.bat", batch)) << all;
        EXPECT_EQ(batch, crlf("put a.htm\nput c.htm\n")) << all;

        // Unchanged pages are recorded again only when every page is asked for; the failing
        // ones never.
        ASSERT_TRUE(fs.remove("/config/guestout2.bat"));
        reporter.messages.clear();
        const Summary again = session.build();
        EXPECT_EQ(again.pages_unchanged, 2) << all;
        EXPECT_EQ(again.pages_failed, 2) << all;
        batch.clear();
        const bool written = fs.read("/config/guestout2.bat", batch);
        EXPECT_EQ(written ? batch : "<missing>", all ? crlf("put a.htm\nput c.htm\n") : "<missing>")
            << all;
    }
}

}  // namespace
}  // namespace lom
