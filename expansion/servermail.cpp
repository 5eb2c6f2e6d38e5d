/*
 * Turns the "|"-separated arguments of page macros into VBScript blocks for the server pages. A
 * mail argument is split into fields, each field is judged a literal or a script variable, and the
 * block that fills and sends the mail object is written line by line; the two mail entry points
 * differ only in the object they pass. The form reader writes the assignments first and the steps
 * that use them after. No state is kept between calls: each result depends on the arguments alone.
 */
#include "expansion/servermail.h"

#include <vector>

#include "base/text.h"
#include "expansion/serverblock.h"

namespace lom {

namespace {

bool has_at(std::string_view s) { return s.find('@') != std::string_view::npos; }

/// A header value computed by the script loses CR and LF, so that a visitor's text cannot
/// start a header (or a recipient list) of its own.
std::string one_line(std::string_view expr) {
    // The expression is pasted in as VBScript source, so a literal must already be quoted: email
    // gives Replace(Replace(email, vbCr, ""), vbLf, "").
    return "Replace(Replace(" + std::string(expr) + ", vbCr, \"\"), vbLf, \"\")";
}

/// An address field: a literal address stays as written, a variable is cleaned.
std::string address(std::string_view field) {
    return has_at(field) ? quoted(field) : one_line(field);
}

// Appended to the form block, whose "safe" copies call it. Characters 145 and 146 become 39 first,
// so that the next replacement catches all three; the entities put in hold none of the characters
// replaced later.
constexpr std::string_view kRteSafe[] = {
    "function RTESafe(strText)",
    "    'returns safe code for outputting to the browser",
    "    dim tmpString",
    "    tmpString = trim(strText)",
    "    'convert single quotes",
    "    tmpString = replace(tmpString, chr(145), chr(39))",
    "    tmpString = replace(tmpString, chr(146), chr(39))",
    "    tmpString = replace(tmpString, \"'\", \"&#39;\")",
    "    'convert double quotes",
    "    tmpString = replace(tmpString, chr(34), \"&quot;\")",
    "    tmpString = replace(tmpString, chr(147), \"&quot;\")",
    "    tmpString = replace(tmpString, chr(148), \"&quot;\")",
    "    'replace less-thans and greater-thans",
    "    tmpString = replace(tmpString, \"<\", \"&lt;\")",
    "    tmpString = replace(tmpString, \">\", \"&gt;\")",
    "    RTESafe = tmpString",
    "end function",
};

}  // namespace

// Uses the same field count and sender test as mailblock, so the two must change together. With
// three fields the answer is false even for a variable sender, as no mail is written.
bool mail_uses_default_sender(std::string_view arg) {
    std::vector<std::string_view> parts = split(arg, '|');
    return parts.size() >= 4 && !has_at(parts[1]);
}

std::optional<std::string> mailblock(MailObject object, std::string_view arg,
                                     std::string_view default_sender) {
    std::vector<std::string_view> parts = split(arg, '|');
    if (parts.size() < 4) return std::nullopt;
    const bool cdo = object == MailObject::kCdo;
    const std::string_view sender = parts[1];
    std::string_view recipient = parts[2];
    std::optional<std::string_view> copy;
    // Only the first comma divides: "a,b,c" gives the recipient "a" and the copy "b,c". Without a
    // comma no cc line is written.
    if (std::size_t comma = recipient.find(','); comma != std::string_view::npos) {
        copy = recipient.substr(comma + 1);
        recipient = recipient.substr(0, comma);
    }
    const std::string_view message = parts[3];

    ScriptBlock b;
    b.add("<%");
    b.add(cdo ? "Set myMail=CreateObject(\"CDO.Message\")"
              : "Set myMail=CreateObject(\"Cdonts.newMail\")");
    b.add("myMail.Subject=" + one_line("spam & " + vb_string(parts[0])));
    if (has_at(sender)) {
        b.add("myMail.From=" + quoted(sender));
    } else {
        const std::string s(sender);
        b.add("myMail.From=" + vb_string(default_sender));
        b.add("if instr(" + s + ",\"@\")>0 and instr(" + s + ", \" \")=0 then " +
              (cdo ? "myMail.ReplyTo=" : "myMail.value(\"Reply-To\")=") + one_line(s));
    }
    b.add("myMail.To=" + address(recipient));
    if (copy) b.add("myMail.cc=" + address(*copy));
    // A blank is what marks a literal: "Thanks for writing" is quoted, "messageout" is written as
    // a variable name. The body keeps its line breaks, unlike the header values.
    const bool literal = message.find(' ') != std::string_view::npos;
    b.add((cdo ? "myMail.TextBody=" : "myMail.Body=") +
          (literal ? vb_string(message) : std::string(message)));
    b.add("myMail.Send");
    b.add("Set myMail = Nothing");
    b.add("%>");
    return b.text();
}

std::optional<std::string> sendemail(std::string_view arg, std::string_view default_sender) {
    return mailblock(MailObject::kCdonts, arg, default_sender);
}

std::optional<std::string> ssendemail(std::string_view arg, std::string_view default_sender) {
    return mailblock(MailObject::kCdo, arg, default_sender);
}

std::string formread(std::string_view arg) {
    std::vector<std::string> fields;
    for (std::string_view f : split(arg, '|')) fields.emplace_back(f);

    ScriptBlock b;
    b.add("<%");
    for (const std::string& f : fields) b.add(f + "=trim(Request.Form(\"" + f + "\"))");
    b.add("");
    // Trim took the outer blanks, this takes the inner ones, before safeemail is made. It also
    // lets the address pass the mail block's test for blanks.
    b.add("email = replace(email, \" \", \"\")");
    for (const std::string& f : fields) b.add("safe" + f + " = RTESafe(" + f + ")");
    b.add("");
    b.add("messageout=\"************************\" + vbCrLf");
    for (const std::string& f : fields) {
        // Built from the plain variables, so a mail shows O'Brien and not O&#39;Brien.
        b.add("messageout=messageout + \"" + f + ": \" + " + f + " + vbcrlf");
    }
    b.add("");
    std::string test;
    for (const std::string& f : fields) {
        // A form in which referrer alone is filled still counts as empty.
        if (f == "referrer") continue;
        test += (test.empty() ? "if " : "and ") + f + "=\"\" ";
    }
    // With referrer as the only field there is nothing to test, and no test is written.
    if (!test.empty()) b.add(test + " then imempty=\"yes\"");
    b.add("");
    for (std::string_view l : kRteSafe) b.add(l);
    b.add("");
    b.add("");
    b.add("%>");
    return b.text();
}

}  // namespace lom
