/*
 * Builds the whole HTML text of a redirect page from a record's title and target, each line ended
 * by CR LF, with no use of the template or the page body.
 */
#include "generator/redirect.h"

#include "base/text.h"
#include "generator/parsedsite.h"

namespace lom {

std::string redirectpage(const PageRecord& rec, int kind) {
    const std::string& title = rec.title;
    // Title and target go in unescaped: both are the page list author's own markup.
    const std::string& target = rec.redirect_target;
    std::string s =
        "<HTML lang=\"en\">\r\n<HEAD>\r\n<TITLE>Redirection of: " + title + "</TITLE>\r\n";
    s += "<META HTTP-EQUIV=\"Refresh\" CONTENT=\"2; URL=" + target + "\">\r\n";
    // The refresh above waits 2 seconds, while this script moves on as soon as it runs. A kind
    // other than 2 gets the refresh and the link alone.
    if (kind == 2) {
        s += "<SCRIPT LANGUAGE=\"JavaScript\">\r\n<!-- \r\nwindow.location=\"" + target +
             "\";\r\n// -->\r\n</script>\r\n";
    }
    s += "</HEAD>\r\n<BODY>\r\n<CENTER>\r\n<H3>" + title + " has moved.</H3>\r\n";
    s += "<P><B>Your browser should take you there in a few moments.</B></P>\r\n";
    s += "<P><B>If it doesn't, <A HREF=\"" + target + "\">Click Here</A></B></P>\r\n";
    s += "</BODY></HTML>\r\n";
    return s;
}

}  // namespace lom
