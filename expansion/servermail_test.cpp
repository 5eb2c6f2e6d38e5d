/*
 * Compares the generated mail and form blocks with their full expected text, so that a changed
 * blank, quote or line order fails. The mail tests run a table of arguments through the CDONTS
 * block, then check the CDO block only by its differences from it, and last try short arguments
 * and unusual default senders. The form tests fix the whole block twice, with referrer among other
 * fields and with referrer alone. Nothing is shared between tests but constants.
 */
#include "expansion/servermail.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "tests/test_site.h"

namespace lom {
namespace {

using lom::testing::crlf;

struct MailCase {
    std::string_view arg;
    // Each line here must end in "\n", the last one too, because "myMail.Send" is joined on
    // directly.
    std::string_view lines;  ///< the lines between the object creation and "myMail.Send"
};

// Differs from every address in the table, so it can show up in a block only where the default
// sender was really used: in the table that is the second case, the one with a variable sender.
constexpr std::string_view kSender = "web@example.org";

TEST(ServerMail, SendEmail) {
    // The last case mixes a variable recipient with a literal copy, so each must be judged by
    // itself; its fifth field must leave no trace in the block.
    const MailCase cases[] = {
        // A literal sender: one From line, no reply address.
        {"Hello|info@example.org|office@example.org|messageout",
         "myMail.Subject=Replace(Replace(spam & \"Hello\", vbCr, \"\"), vbLf, \"\")\n"
         "myMail.From=\"info@example.org\"\n"
         "myMail.To=\"office@example.org\"\n"
         "myMail.Body=messageout\n"},
        // A variable sender replies to itself; the copy recipient follows the comma; a message
        // with blanks is a literal, as is the subject, with their double quotes doubled.
        {"Say \"hi\"|email|office@example.org,boss@example.org|Thanks for \"writing\" to us",
         "myMail.Subject=Replace(Replace(spam & \"Say \"\"hi\"\"\", vbCr, \"\"), vbLf, \"\")\n"
         "myMail.From=\"web@example.org\"\n"
         "if instr(email,\"@\")>0 and instr(email, \" \")=0 then "
         "myMail.value(\"Reply-To\")=Replace(Replace(email, vbCr, \"\"), vbLf, \"\")\n"
         "myMail.To=\"office@example.org\"\n"
         "myMail.cc=\"boss@example.org\"\n"
         "myMail.Body=\"Thanks for \"\"writing\"\" to us\"\n"},
        // Recipients from variables lose CR and LF; a literal address stays as written.
        {"Hi|a@b.example|towho,ccwho|body",
         "myMail.Subject=Replace(Replace(spam & \"Hi\", vbCr, \"\"), vbLf, \"\")\n"
         "myMail.From=\"a@b.example\"\n"
         "myMail.To=Replace(Replace(towho, vbCr, \"\"), vbLf, \"\")\n"
         "myMail.cc=Replace(Replace(ccwho, vbCr, \"\"), vbLf, \"\")\n"
         "myMail.Body=body\n"},
        {"Hi|a@b.example|towho,x@y.example|body|ignored",
         "myMail.Subject=Replace(Replace(spam & \"Hi\", vbCr, \"\"), vbLf, \"\")\n"
         "myMail.From=\"a@b.example\"\n"
         "myMail.To=Replace(Replace(towho, vbCr, \"\"), vbLf, \"\")\n"
         "myMail.cc=\"x@y.example\"\n"
         "myMail.Body=body\n"},
    };
    for (const MailCase& c : cases) {
        EXPECT_EQ(sendemail(c.arg, kSender).value_or("<none>"),
                  crlf("<%\nSet myMail=CreateObject(\"Cdonts.newMail\")\n" + std::string(c.lines) +
                       "myMail.Send\nSet myMail = Nothing\n%>"))
            << c.arg;
    }
}

// The CDO block differs in the object, the reply setting and the body line only.
TEST(ServerMail, CdoDiffersInThreeLines) {
    // The sender must be a variable here: a literal one would write no reply line, leaving nine
    // lines and only two differences.
    const std::string_view arg = "Hello|email|office@example.org|messageout";
    std::vector<std::string> cdonts = split_lines(sendemail(arg, kSender).value_or(""));
    std::vector<std::string> cdo = split_lines(ssendemail(arg, kSender).value_or(""));
    // The loop below indexes both lists with one counter, so unequal lengths must end the test
    // here. The fixed count after it also catches the case in which both blocks are missing and
    // the lists are equal for that reason.
    ASSERT_EQ(cdo.size(), cdonts.size());
    ASSERT_EQ(cdo.size(), 10u);
    std::vector<std::string> differing;
    for (std::size_t i = 0; i < cdo.size(); ++i) {
        // Only the CDO line is kept, in block order, so the expected list must follow that order:
        // object, reply address, body.
        if (cdo[i] != cdonts[i]) differing.push_back(cdo[i]);
    }
    const std::vector<std::string> want = {
        "Set myMail=CreateObject(\"CDO.Message\")",
        "if instr(email,\"@\")>0 and instr(email, \" \")=0 then "
        "myMail.ReplyTo=Replace(Replace(email, vbCr, \"\"), vbLf, \"\")",
        "myMail.TextBody=messageout",
    };
    EXPECT_EQ(differing, want);
}

TEST(ServerMail, EmptyDefaultSenderAndShortArguments) {
    // The From line is written even when there is no default sender, then with an empty VBScript
    // literal.
    EXPECT_NE(sendemail("Hi|email|a@b.example|body", "").value_or("").find("myMail.From=\"\"\r\n"),
              std::string::npos);
    // The default sender is put into a VBScript literal, so its double quotes must be doubled;
    // left single, they would end the string early.
    EXPECT_NE(sendemail("Hi|email|a@b.example|body", "we \"x\"@example.org")
                  .value_or("")
                  .find("myMail.From=\"we \"\"x\"\"@example.org\"\r\n"),
              std::string::npos);
    // None of these reaches four fields, and both entry points must then give nothing at all, not
    // a partial block.
    for (std::string_view arg : {"", "Hi", "Hi|a@b.example", "Hi|a@b.example|c@d.example"}) {
        EXPECT_FALSE(sendemail(arg, kSender)) << arg;
        EXPECT_FALSE(ssendemail(arg, kSender)) << arg;
    }
    EXPECT_TRUE(mail_uses_default_sender("Hi|email|a@b.example|body"));
    EXPECT_FALSE(mail_uses_default_sender("Hi|me@b.example|a@b.example|body"));
    // The sender is a variable here, but the message is missing, so no block would be written and
    // no default sender is needed.
    EXPECT_FALSE(mail_uses_default_sender("Hi|email|a@b.example"));
}

// A second copy of the script function, since the generator's own is local to its source file. A
// change to the function has to be made in both places. The text ends in "\n", so each "\n" that
// follows it in an expected block stands for one empty line.
constexpr std::string_view kRteSafe =
    "function RTESafe(strText)\n"
    "    'returns safe code for outputting to the browser\n"
    "    dim tmpString\n"
    "    tmpString = trim(strText)\n"
    "    'convert single quotes\n"
    "    tmpString = replace(tmpString, chr(145), chr(39))\n"
    "    tmpString = replace(tmpString, chr(146), chr(39))\n"
    "    tmpString = replace(tmpString, \"'\", \"&#39;\")\n"
    "    'convert double quotes\n"
    "    tmpString = replace(tmpString, chr(34), \"&quot;\")\n"
    "    tmpString = replace(tmpString, chr(147), \"&quot;\")\n"
    "    tmpString = replace(tmpString, chr(148), \"&quot;\")\n"
    "    'replace less-thans and greater-thans\n"
    "    tmpString = replace(tmpString, \"<\", \"&lt;\")\n"
    "    tmpString = replace(tmpString, \">\", \"&gt;\")\n"
    "    RTESafe = tmpString\n"
    "end function\n";

TEST(ServerMail, FormReadLeavesReferrerOutOfTheEmptinessTest) {
    // The two blanks before "then" are expected: each condition ends in a blank, and " then"
    // brings its own. The separators are written between groups of lines, not after each field.
    EXPECT_EQ(formread("name|email|referrer"),
              crlf("<%\n"
                   "name=trim(Request.Form(\"name\"))\n"
                   "email=trim(Request.Form(\"email\"))\n"
                   "referrer=trim(Request.Form(\"referrer\"))\n"
                   "\n"
                   "email = replace(email, \" \", \"\")\n"
                   "safename = RTESafe(name)\n"
                   "safeemail = RTESafe(email)\n"
                   "safereferrer = RTESafe(referrer)\n"
                   "\n"
                   "messageout=\"************************\" + vbCrLf\n"
                   "messageout=messageout + \"name: \" + name + vbcrlf\n"
                   "messageout=messageout + \"email: \" + email + vbcrlf\n"
                   "messageout=messageout + \"referrer: \" + referrer + vbcrlf\n"
                   "\n"
                   "if name=\"\" and email=\"\"  then imempty=\"yes\"\n"
                   "\n" +
                   std::string(kRteSafe) +
                   "\n"
                   "\n"
                   "%>"));
}

TEST(ServerMail, FormReadOfReferrerAloneWritesNoEmptinessTest) {
    // No condition is left, so the test line is missing and the empty lines on either side of it
    // meet. The email line is written even though no such field was named.
    EXPECT_EQ(formread("referrer"),
              crlf("<%\n"
                   "referrer=trim(Request.Form(\"referrer\"))\n"
                   "\n"
                   "email = replace(email, \" \", \"\")\n"
                   "safereferrer = RTESafe(referrer)\n"
                   "\n"
                   "messageout=\"************************\" + vbCrLf\n"
                   "messageout=messageout + \"referrer: \" + referrer + vbcrlf\n"
                   "\n"
                   "\n" +
                   std::string(kRteSafe) +
                   "\n"
                   "\n"
                   "%>"));
}

}  // namespace
}  // namespace lom
