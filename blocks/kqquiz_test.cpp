/*
 * Runs short page lists through the block reader and compares the stored lines, verbatim flags and
 * messages with markup spelled out in full. The helpers rebuild the expected text for both quiz
 * kinds, so a table case holds just the parts that vary: the two script arrays for the scripted
 * quiz, the body and last text box for the self-check form. A file in the memory file system
 * chooses the quiz script, and without a readable one the built-in script is expected. One test
 * builds a whole page to follow the stored script through the later stages.
 */
#include "blocks/kqquiz.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text.h"
#include "blocks/blocks_testing.h"

namespace lom {
namespace {

using testing::lines;
using testing::read_blocks;
using testing::ReadResult;
using testing::TestSite;
using Lines = std::vector<std::string>;
using Messages = std::vector<std::string>;

// Holds "@TITLE" so that the cases can show the quiz's own title being put into the script. It has
// no line end after the closing tag, while quiz1() expects one before the link.
const std::string kUserScript =
    "function itemReset() {}\r\nfunction startQuiz(a, b) {}\r\n// @TITLE\r\n</SCRIPT>";

// The link calls both script functions by name, so whichever script is used has to define them.
// The title and the closing tags are added by the callers.
const std::string kLink = "<A HREF=\"javascript: itemReset(); startQuiz(true, 0);\"><B>QUIZ TIME: ";

/// The quiz1 block's line for the given killers and answers lists with the user script above.
std::string quiz1(const std::string& killers, const std::string& answers,
                  const std::string& title) {
    // The killers stand on lines of their own and the answers inside the parentheses, so an empty
    // quiz still leaves two line ends between the first pair of parentheses and nothing between
    // the second.
    return "\r\n<SCRIPT LANGUAGE=\"JavaScript\">\r\n\r\nvar killers = new Array(\r\n" + killers +
           "\r\n);\r\nvar answers = new Array(" + answers + ");\r\n\r\n" +
           "function itemReset() {}\r\nfunction startQuiz(a, b) {}\r\n// " + title +
           "\r\n</SCRIPT>\r\n" + kLink + title + "</B></A>\r\n";
}

// Expected values are the inner text of the two arrays: one quoted string per question, and one
// quoted letter per starred field.
struct Quiz1Case {
    std::string block;  ///< lines after the title line, the closing line included
    std::string killers, answers;
};

// A question and its four answers are joined by "$$", "%%", "^^" and "&&" in that order, and the
// star's position gives the letter: "*Paris" is the second answer, hence 'b'. A written-out TAB
// mark separates fields just as a real tab does. Double quotes become entities, while apostrophes
// and backslashes are escaped for the script. A question without a star adds no letter, so the
// answers list can be shorter than the killers list.
TEST(Kqquiz1, Blocks) {
    const Quiz1Case cases[] = {
        {"Capital of France?<TAB>Berlin<TAB>*Paris<TAB>Rome<TAB>Madrid\n"
         "Say \"hi\"\t*it's\tb\tc\td\n</kqquiz1>",
         lines({"\"Capital of France?$$Berlin%%Paris^^Rome&&Madrid\",",
                "\"Say &quot;hi&quot;$$it\\'s%%b^^c&&d\""}),
         "'b','a'"},
        // Missing fields are empty, not those of the line before.
        {"Q1\ta\tb\tc\t*d\nQ2\t*x\n</kqquiz1>", lines({"\"Q1$$a%%b^^c&&d\",", "\"Q2$$x%%^^&&\""}),
         "'d','a'"},
        {"Q\ta\tb\tc\td\n</kqquiz1>", "\"Q$$a%%b^^c&&d\"", ""},
        {"</kqquiz1>", "", ""},
        // Backslashes stand in script strings.
        {"Path C:\\dir?\t*C:\\\tx\\'\tc\td\n</kqquiz1>",
         "\"Path C:\\\\dir?$$C:\\\\%%x\\\\\\'^^c&&d\"", "'a'"},
        // Fields past the fifth are read for marks and otherwise unused.
        {"Q\ta\tb\tc\td\t*e\tf\n</kqquiz1> rest", "\"Q$$a%%b^^c&&d\"", "'e'"},
        {"About @TITLE\t*a\tb\tc\td\n</kqquiz1>", "\"About Quiz$$a%%b^^c&&d\"", "'a'"},
    };
    for (const Quiz1Case& c : cases) {
        TestSite site;
        site.fs.add_file("/config/quiz.txt", kUserScript);
        // The line "after" shows that reading resumes behind the closing line, and that text
        // following the closing tag on its own line is dropped.
        ReadResult r = read_blocks(site, "<kqquiz1>\nQuiz\n" + c.block + "\nafter");
        EXPECT_EQ(r.lines, (Lines{quiz1(c.killers, c.answers, "Quiz"), "after"})) << c.block;
        // Only the quiz line is marked verbatim; the ordinary line behind it still gets normal
        // expansion.
        EXPECT_EQ(r.verbatim, (std::vector<bool>{true, false})) << c.block;
        EXPECT_EQ(r.messages, Messages{}) << c.block;
    }
}

TEST(Kqquiz1, AtLinesBelongToTheQuiz) {
    TestSite site;
    site.fs.add_file("/config/quiz.txt", kUserScript);
    // Inside this block a line starting with "@" doesn't end the entry: the first becomes the
    // title and the second a question. Its three missing answers are empty, so the separators
    // follow each other directly.
    ReadResult r = read_blocks(site, "<kqquiz1>\n@FILE = t\n@FILE = q\t*a\n</kqquiz1>");
    EXPECT_EQ(r.lines, Lines{quiz1("\"@FILE = q$$a%%^^&&\"", "'a'", "@FILE = t")});
}

TEST(Kqquiz1, BuiltInScriptWithoutAUserFile) {
    ReadResult r = read_blocks("<kqquiz1>\nQuiz\nQ\t*a\tb\n</kqquiz1>");
    ASSERT_EQ(r.lines.size(), 1u);
    std::string script;
    // Puts the same line end after each line of the built-in script, which is the form expected in
    // the stored block.
    for (const std::string& l : split_lines(default_quiz_script())) script += l + "\r\n";
    EXPECT_EQ(r.lines[0],
              "\r\n<SCRIPT LANGUAGE=\"JavaScript\">\r\n\r\nvar killers = new "
              "Array(\r\n\"Q$$a%%b^^&&\"\r\n);\r\nvar answers = new "
              "Array('a');\r\n\r\n" +
                  script + kLink + "Quiz</B></A>\r\n");
    // The link is appended straight after the script, so the script itself has to end with the
    // closing tag.
    EXPECT_TRUE(script.ends_with("\r\n</SCRIPT>\r\n"));
    EXPECT_NE(script.find("function itemReset()"), std::string::npos);
    EXPECT_NE(script.find("function startQuiz(fresh, at)"), std::string::npos);
    EXPECT_EQ(r.messages, Messages{});
}

// The quiz file is present in the file system but reading it fails, which is a different case from
// having no such file. The using-declaration keeps the base class's other read overloads visible,
// since the override would hide them.
class UnreadableQuizFile : public MemoryFileSystem {
  public:
    using MemoryFileSystem::read;
    bool read(const std::string& path, std::string& out, std::string* reason) const override {
        if (path == "/config/quiz.txt") return false;
        return MemoryFileSystem::read(path, out, reason);
    }
};

TEST(Kqquiz1, UnreadableUserFileIsReportedOncePerBuild) {
    UnreadableQuizFile fs;
    fs.add_file("/config/quiz.txt", "x");
    CollectingReporter reporter;
    Settings settings;
    Build build(fs, reporter, settings, "/config/", testing::test_clock());
    fs.add_file("_html.txt",
                testing::crlf("<kqquiz1>\nA\nQ\t*a\n</kqquiz1>\n<kqquiz1>\nB\nQ\t*a\n</kqquiz1>"));
    readpagelist(build.state());
    ASSERT_EQ(build.state().site.pagelist.size(), 2u);
    // Entry 1 is the second quiz: it gets the built-in script too, although no second message is
    // given for it.
    EXPECT_NE(build.state().site.pagelist[1].text.find("function startQuiz(fresh, at)"),
              std::string::npos);
    const Messages once{
        "_html.txt:1: Oops! Can't read /config/quiz.txt -- the built-in quiz script is used"};
    EXPECT_EQ(reporter.messages, once);
    // Starting a new build clears the record of the report, so the second reading gives the same
    // message once more.
    build.state().blocks.start_build();
    readpagelist(build.state());
    EXPECT_EQ(reporter.messages, (Messages{once[0], once[0]}));
}

// The block's line reaches the page as it was made: no snippet, percent-string or brace
// expansion inside the arrays or the script.
TEST(Kqquiz1, ReachesThePageWithoutExpansion) {
    // The quiz title "Sums @@1" and the answers "3 %%" and "4 !!1" contain marks that line
    // expansion would act on. The script's "@TITLE" has to become the quiz title and not the page
    // title "Q".
    TestSite site;
    site.fs.add_file("/config/quiz.txt", "var t = '@TITLE'; if (x) {}\r\n</SCRIPT>");
    site.add("_template.txt", "<!--BODY HERE-->");
    site.add("_html.txt",
             "@FILE = quiz\n@TITLE = Q\n<kqquiz1>\nSums @@1\n1 + 1?\t1 apple\t*2\t3 %%\t4 "
             "!!1\n</kqquiz1>\nend");
    site.doit();
    const std::string block =
        "\r\n<SCRIPT LANGUAGE=\"JavaScript\">\r\n\r\nvar killers = new Array(\r\n"
        "\"1 + 1?$$1 apple%%2^^3 %%&&4 !!1\"\r\n);\r\nvar answers = new Array('b');\r\n\r\n"
        "var t = 'Sums @@1'; if (x) {}\r\n</SCRIPT>\r\n" +
        kLink + "Sums @@1</B></A>\r\n";
    const std::string page = site.file("/site/quiz.htm");
    EXPECT_NE(page.find(block + "\r\nend\r\n"), std::string::npos) << page;
}

// Height and question describe the last text box, which the closing line of the block writes;
// earlier boxes are part of the body.
struct Quiz2Case {
    std::string block;  ///< the lines after the opening tag
    std::string body;   ///< between the form's opening line and its last text box
    int height, question;
};

// A click copies the feedback into the box with the same number. The feedback stands in a
// single-quoted script string inside a double-quoted attribute, so the cases expect quotes as
// entities and backslashes doubled there, but a single backslash in the answer text.
std::string radio(int q, const std::string& feedback, const std::string& answer) {
    const std::string n = std::to_string(q);
    return "\r\n<label><INPUT TYPE=radio name=" + n + " onclick=\"form.feedback" + n + ".value='" +
           feedback + "'\">" + answer + "</label><BR>";
}

// The name has to match the one used by radio(), or a click would find no box to fill.
std::string box(int height, int q) {
    return "</font><textarea wrap=physical rows=\"" + std::to_string(height) +
           "\" cols=\"45\" NAME=feedback" + std::to_string(q) + " title=\"Feedback\"></textarea>";
}

// The ending of a question that another question follows. The last box has a different ending,
// because the form and the outer table close there as well.
std::string closed(int height, int q) {
    return "\r\n" + box(height, q) + "<font face=\"geneva,arial,helvetica,helv\" size=2></div>";
}

// The first bar divides answer from feedback, so "4|Yes "four"|really" keeps its second bar in the
// feedback. An 85-character feedback gives three rows, a short one gives one. Answers before any
// question use number 0, and a block without lines ends with a box of height 0.
TEST(Kqquiz2, Blocks) {
    const std::string x85(85, 'x');
    const Quiz2Case cases[] = {
        {"Q: What is 2+2?\n3|No, that's too few.\n4|Yes \"four\"|really\n:: Second one\n"
         "a\\b|path C:\\dir\\\n</kqquiz2>",
         "\r\n<P><B>Question: What is 2+2?\r\n</B><div style=\"margin:1em 0;padding-left:40px\">" +
             radio(1, "No, that&rsquo;s too few.", "3") +
             radio(1, "Yes &quot;four&quot;|really", "4") + closed(1, 1) +
             "\r\n<P><B>Second one\r\n</B><div style=\"margin:1em 0;padding-left:40px\">" +
             radio(2, "path C:\\\\dir\\\\", "a\\b"),
         1, 2},
        // The box grows with the longest feedback; "::" keeps the height of the question
        // before it, "Q:" in any case starts again.
        {"q:  one \na|" + x85 + "\n::two\nb|short\nQ:three\nc|short\n</kqcheck",
         "\r\n<P><B>Question: one\r\n</B><div style=\"margin:1em 0;padding-left:40px\">" +
             radio(1, x85, "a") + closed(3, 1) +
             "\r\n<P><B>two\r\n</B><div style=\"margin:1em 0;padding-left:40px\">" +
             radio(2, "short", "b") + closed(3, 2) +
             "\r\n<P><B>Question: three\r\n</B><div style=\"margin:1em 0;padding-left:40px\">" +
             radio(3, "short", "c"),
         1, 3},
        {"a|before any question\n@FILE = x|at lines are answers\n</kqcyk>",
         radio(0, "before any question", "a") + radio(0, "at lines are answers", "@FILE = x"), 1,
         0},
        {"</kqquiz2> trailing", "", 0, 0},
    };
    for (const Quiz2Case& c : cases) {
        ReadResult r = read_blocks("<kqquiz2>\n" + c.block + "\nafter");
        const std::string want =
            "<table width=\"100%\" border=0 cellspacing=0 cellpadding=0><tr><td>"
            "<FORM><font face=\"geneva,arial,helvetica,helv\" size=2>\r\n" +
            c.body + "\r\n" + box(c.height, c.question) + "\r\n</div></FORM>\r\n" +
            "</td></tr></table><p>";
        EXPECT_EQ(r.lines, (Lines{want, "after"})) << c.block;
        // Unlike the scripted quiz, the form is stored as an ordinary line and remains open to
        // expansion.
        EXPECT_EQ(r.verbatim, (std::vector<bool>{false, false})) << c.block;
        EXPECT_EQ(r.messages, Messages{}) << c.block;
    }
}

TEST(Kqquiz2, AnswerWithoutBarDropsTheBlock) {
    const std::pair<std::string, std::string> cases[] = {
        {"Q: x\na|b\nsay \"no\"", "say &quot;no&quot;"},
        {"Q: x\na|b\n", ""},
    };
    for (const auto& [block, stored] : cases) {
        ReadResult r = read_blocks("<kqquiz2>\n" + block + "\n</kqquiz2>");
        EXPECT_EQ(r.lines, (Lines{stored, "</kqquiz2>"})) << block;
        EXPECT_EQ(r.messages, Messages{"_html.txt:4: Oops! kqquiz2"}) << block;
    }
}

}  // namespace
}  // namespace lom
