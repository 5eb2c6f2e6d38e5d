/*
 * Checks the text that expand makes of the media calls !!flash and !!flv, and the messages it
 * leaves in site.reporter. A test fills the settings through configure() or leaves them unset,
 * expands a line and compares both results exactly. The tests set the two calls apart: a flawed
 * !!flash call still yields an object with what it was given, while a flawed !!flv call stays in
 * the line as written.
 */
#include "expansion/media.h"

#include <gtest/gtest.h>

#include "expansion/expandline.h"
#include "tests/test_site.h"

namespace lom {
namespace {

struct Media : testing::LineFixture {
    void SetUp() override { set_pages({testing::page_record("dog.htm", "Dogs")}); }

    // Not part of SetUp, so that a test can run with the settings unset. Both server addresses end
    // in a slash because the clip path is joined to them as it stands: the tez address ending in
    // "/v/" and the clip "x" give "/v/x.flv".
    void configure() {
        site.settings.set("media.mox", "http://mox.example.net/");
        site.settings.set("media.tez", "http://tez.example.net/v/");
        site.settings.set("flash.download_page", "http://www.example.com/go/getflashplayer");
        site.settings.set("flash.codebase",
                          "http://download.example.com/pub/shockwave/cabs/flash/swflash.cab");
    }
};

// Movie, width and height go in twice, for the object element and for the embed element inside it.
// Lines are parted by CR LF with none after the last, so other text can follow directly.
std::string object(const std::string& movie, const std::string& w, const std::string& h,
                   const std::string& codebase, const std::string& page) {
    return "<object width=\"" + w + "\" height=\"" + h + "\" codebase=\"" + codebase +
           "#version=7,0,0,0\" classid=\"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000\">\r\n"
           "  <param name=\"movie\" value=\"" +
           movie +
           "\">\r\n"
           "  <param name=\"quality\" value=\"high\">\r\n"
           "  <param name=\"allowScriptAccess\" value=\"sameDomain\">\r\n"
           "  <param name=\"bgcolor\" value=\"#ffffff\">\r\n"
           "  <embed pluginspage=\"" +
           page +
           "\" type=\"application/x-shockwave-flash\" allowscriptaccess=\"sameDomain\" width=\"" +
           w + "\" height=\"" + h + "\" bgcolor=\"#ffffff\" quality=\"high\" src=\"" + movie +
           "\">\r\n</object>";
}

// Must equal the two flash settings of configure(), or the comparisons with object() fail.
constexpr const char* kCab = "http://download.example.com/pub/shockwave/cabs/flash/swflash.cab";
constexpr const char* kGet = "http://www.example.com/go/getflashplayer";

TEST_F(Media, FlashMovies) {
    configure();
    EXPECT_EQ(expand("<p>!!flash[movies/intro.swf|400|300]</p>"),
              "<p><object width=\"400\" height=\"300\" codebase=\"http://download.example.com/"
              "pub/shockwave/cabs/flash/swflash.cab#version=7,0,0,0\" "
              "classid=\"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000\">\r\n"
              "  <param name=\"movie\" value=\"movies/intro.swf\">\r\n"
              "  <param name=\"quality\" value=\"high\">\r\n"
              "  <param name=\"allowScriptAccess\" value=\"sameDomain\">\r\n"
              "  <param name=\"bgcolor\" value=\"#ffffff\">\r\n"
              "  <embed pluginspage=\"http://www.example.com/go/getflashplayer\" "
              "type=\"application/x-shockwave-flash\" allowscriptaccess=\"sameDomain\" "
              "width=\"400\" height=\"300\" bgcolor=\"#ffffff\" quality=\"high\" "
              "src=\"movies/intro.swf\">\r\n"
              "</object></p>");
    EXPECT_EQ(expand("!!FLASH[a.swf|1|2] !!flash[b.swf|3|4]"),
              object("a.swf", "1", "2", kCab, kGet) + " " + object("b.swf", "3", "4", kCab, kGet));
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{});
}

TEST_F(Media, FlashWithoutClosingBracketTakesTheRest) {
    configure();
    // With no bracket to end it, the argument runs to the end of the line; it has its three parts,
    // so the object is complete despite the message.
    EXPECT_EQ(expand("!!flash[a.swf|1|2"), object("a.swf", "1", "2", kCab, kGet));
    EXPECT_EQ(site.reporter.messages,
              std::vector<std::string>{"Missing closed bracket: a.swf|1|2"});
}

TEST_F(Media, FlashWithTooFewPartsIsReported) {
    configure();
    // The missing height becomes an empty attribute in both elements.
    EXPECT_EQ(expand("!!flash[a.swf|1]"), object("a.swf", "1", "", kCab, kGet));
    EXPECT_EQ(site.reporter.messages,
              std::vector<std::string>{"!!flash needs a movie, a width and a height: a.swf|1"});
}

TEST_F(Media, UnsetSettingsAreReportedAndLeftEmpty) {
    EXPECT_EQ(expand("!!flash[a.swf|1|2]"), object("a.swf", "1", "2", "", ""));
    EXPECT_EQ(expand("!!flv[mox|v|1|2]"),
              "<embed flashvars=\"file=v.flv&autostart=false&image=v.jpg\" src=\"flvplayer.swf\" "
              "width=\"1\" height=\"2\" bgcolor=\"#FFFFFF\" type=\"application/x-shockwave-flash\" "
              "pluginspage=\"\">");
    // One message for two calls, although flash.download_page and media.mox are unset too.
    EXPECT_EQ(site.reporter.messages,
              std::vector<std::string>{"The setting flash.codebase is not set in settings.ini"});
}

TEST_F(Media, Videos) {
    configure();
    const std::string mox =
        "<embed flashvars=\"file=http://mox.example.net/clips/run.flv&autostart=false&image="
        "http://mox.example.net/clips/run.jpg\" src=\"http://mox.example.net/flvplayer.swf\" "
        "width=\"320\" height=\"240\" bgcolor=\"#FFFFFF\" type=\"application/x-shockwave-flash\" "
        "pluginspage=\"http://www.example.com/go/getflashplayer\">";
    EXPECT_EQ(expand("<p>!!flv[MOX|clips/run|320|240]</p>"), "<p>" + mox + "</p>");
    // One video call of the line is expanded; the second stays as written and draws no message,
    // unlike a second !!flash call.
    EXPECT_EQ(expand("!!flv[mox|clips/run|320|240] !!FLV[tez|x|1|2]"), mox + " !!FLV[tez|x|1|2]");
    // The fifth part is dropped without a message.
    EXPECT_EQ(expand("!!Flv[tez|x|1|2|extra]"),
              "<embed flashvars=\"file=http://tez.example.net/v/x.flv&autostart=false&image="
              "http://tez.example.net/v/x.jpg\" src=\"http://tez.example.net/v/flvplayer.swf\" "
              "width=\"1\" height=\"2\" bgcolor=\"#FFFFFF\" "
              "type=\"application/x-shockwave-flash\" "
              "pluginspage=\"http://www.example.com/go/getflashplayer\">");
    EXPECT_EQ(site.reporter.messages, std::vector<std::string>{});
}

// The unnamed namespace keeps this type apart from the one of the same name, with other fields, in
// the navigation tests.
struct Flawed {
    const char* in;
    const char* message;
};

TEST_F(Media, FlawedVideosStayAsWritten) {
    configure();
    // The third case has all four parts and still stays as written for want of a bracket, where
    // !!flash would be expanded.
    const Flawed cases[] = {
        {"<p>!!flv[mox|clips/run|320]</p>", "FLV!! is flawed"},
        {"<p>!!flv[]</p>", "FLV!! is flawed"},
        {"<p>!!flv[mox|clips/run|320|240", "Missing closed bracket: mox|clips/run|320|240"},
        {"<p>!!flv[abc|clips/run|320|240]", "FLV!! has an unknown server code (mox or tez): abc"},
    };
    for (const Flawed& c : cases) {
        // The flag and the messages outlast a case, so both are cleared to let each case show its
        // own message.
        st.macros.warning_given = false;
        site.reporter.messages.clear();
        EXPECT_EQ(expand(c.in), c.in);
        EXPECT_EQ(site.reporter.messages, std::vector<std::string>{c.message}) << "input: " << c.in;
    }
}

}  // namespace
}  // namespace lom
