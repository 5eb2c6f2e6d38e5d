/*
 * Keeps the text of the help window as constant tables, one for each page, and joins a table into
 * the single string the window shows. help_page picks a page by its number, and help_text walks
 * its lines and passes each to addline or addhead, which add the line breaks. The tables live as
 * long as the program, so the views and spans that point into them stay valid.
 */
#include "help/helptext.h"

#include <array>

namespace lom {

namespace {

// The entries appear in the order they have here. An entry with empty text makes an empty line,
// and four leading blanks set a line off as belonging to the one above. A line added, moved or
// removed needs the same change in the test's kSubjects table, which is compared entry by entry.
// Backslashes are doubled for the compiler: "c:\\temp\\frog" shows as c:\temp\frog.
constexpr HelpLine kAts[] = {
    {"@printclose = a bar with PRINT | CLOSE links at the right, for popup pages"},
    {"@@stop = stop reading the file here..."},
    {"@@start = ...and start reading it again here"},
    {"@@EOY ... @@EOY = a section read only with New Year on (Utils, Toggle New Year)"},
    {"@font = <font face=\"geneva,arial,helvetica,helv\" size=\"2\">"},
    {"@vfont = <font face=\"verdana,geneva,arial,helvetica,helv\" size=\"1\">"},
    {"@TODAY = today's date, such as March 5, 2004"},
    {"@YEAR = this year, such as 2004"},
    {"@DATETIME = the date and time the page is written"},
    {"@VAR1 = set per page in _html.txt with a line \"@VAR1 = text\""},
    {"@VAR2 = set per page in _html.txt with a line \"@VAR2 = text\""},
    {"    use @VAR1 and @VAR2 in _template.txt"},
    {"    to put each page's own text into the template"},
    {"@XOFY_X = number of this page (page X of Y)"},
    {"@XOFY_Y = number of pages (page X of Y)"},
    {"@XOFY_X- = number of this page minus 1"},
    {"@XOFY_Y- = number of pages minus 1"},
    {"@htmasp and @asphtm = the extension of the pass: htm or asp"},
    {""},
    {"@NOINDEX = leave this page out of the site map and contents list"},
    {"@root = the text of the \"@ROOT =\" line"},
    {"@thisdir = name of the site directory (for c:\\temp\\frog it gives frog)"},
    {"@FILE = the page's file name without its extension"},
    {"@THIS = the page's file name"},
    {"@THISSTRIP = the page's file name without directory and extension"},
    {"@PREV = file of the page before"},
    {"@NEXT = file of the page after"},
    {"@PREVTITLE = title of the page before"},
    {"@NEXTTITLE = title of the page after"},
    {"@PREVNO = file of the page before, without its extension"},
    {"@NEXTNO = file of the page after, without its extension"},
    {"@TITLE = the page's title"},
    {"@THISTITLE = the page's title as written in its \"@title =\" line"},
    {"@STRIPTITLE = the title without tags, & and quotes escaped"},
    {"@QTITLE = the title with every double quote as &quot;"},
    {"@KEYWORDS = the words of the title, for the keywords meta line"},
    {"@PF = ?d=dir&f=file&t=title, the query for a print-friendly page"},
};

// The showhide text is split over two string literals with no comma between them, so they join
// into one entry; a comma there would make the second literal the heading value and fail to
// compile. Example mail addresses must end in "@example.com", as the tests look for that after a
// name and "@".
constexpr HelpLine kBangs[] = {
    {"!!FLV[server_abbr|filename|width|height] = a video player; server_abbr is tez or mox"},
    {"!!POP[short_alias|url|width|height|{parms|full}] = a link that opens a popup window"},
    {"    !!pop[dog|dog.htm|400|400] = popup window \"dog\", 400 by 400"},
    {"    !!pop[dog|dog.htm|400|400|full] = the same with toolbars and menus"},
    {"    !!pop[dog.htm] = a full 800 x 600 window"},
    {"!!swap[alias|file.htm|img1.gif|img2.gif|width|height|alt]"},
    {"    This swaps two images with mouseover and mouseoff"},
    {"!!flash[dir/file.swf|width|height] = a Flash movie"},
    {"!!showhide[sh2|More info...] = show or hide the text after it; put </div> after that "
     "text"},
    {"!!mailto[name@example.com] = a mailto link"},
    {"!!mailto[name@example.com!] = a mailto link that address harvesters cannot read"},
};

// One entry here, the "[[1" example, holds CR LF pairs of its own and so shows as three lines
// while it counts as one. The tests expect it as entry 32 of this page and allow a line break in
// no other entry, so an entry added above it means a new number there. The four backslashes before
// "server" show as two.
constexpr HelpLine kTopMatter[] = {
    {"@file = page.htm (starts a page)"},
    {"@title = Title of the page"},
    {"@description = text of the description meta line"},
    {"@keywords = words of the keywords meta line"},
    {"@ID = indexdog (after the title line)"},
    {"    used as ??1[ID:indexdog|START]"},
    {"@GROUP = name of the page's group, for ?! navigation"},
    {"    in the template 0_1_3* matches every group whose name starts with 0_1_3"},
    {""},
    {"@NAKED = only the page's own lines: no head, no template"},
    {"@TIGHTPRINT = a bare page for printing, with the PRINT | CLOSE bar"},
    {"@NOTEMPLATE = a plain head and body tag, no template"},
    {"@TIGHTNOTEMPLATE = the same with no page margins"},
    {"@NOBODYTEMPLATE = a plain head without a body tag, no template"},
    {"@REDIRECT|newpage.htm = a page that sends the reader on to newpage.htm"},
    {"@REDIRECT2|newpage.htm = the same with no delay"},
    {"@DIR1 = \\\\server\\share\\site\\ (head of _html.txt) = directory for the pages"},
    {"@ASP = \\\\server\\share\\site\\asp\\ = directory for the .asp pages"},
    {"@HTM = \\\\server\\share\\site\\htm\\ = directory for a second set of .htm pages"},
    {"ASP:, HTM:, DIR1: at the front of a template or _html.txt line"},
    {"    = the line is written in that pass only; =1=ASP: is allowed"},
    {"@@1 = text (or %%1 = text) = user strings @@1 to @@9"},
    {"!!1 = <b>!1</b> !2 !3 (or $$1 = ...) = a snippet with the parameters !1, !2, !3"},
    {"    called as !!1[var1|var2|var3]"},
    {"    {{ and }} give [ and ] in a call"},
    {"    {} gives a | in a call"},
    {"??1[index or ID:File|START] = yes text on that page, no text on the others"},
    {"??1 = yes|no = the texts, !1 and !2 for the call's parts"},
    {"?!1[GroupName|File or ID:File|talktalk] = navigation by group"},
    {"?!1 = both|grouponly|no = in group and on page | in group | not in group"},
    {"[[1 = before stuff|after stuff"},
    {"    [[1\r\n    the lines between get the before and after stuff\r\n    ]]"},
    {"<> = a line break in !!1 = and ??1 = lines"},
    {"~~ = replaced by <> (for ASP statements)"},
};

// The "<KQ... stuff" entry is the heading, the others leave that member at false. An empty entry
// stands before it and addhead adds another empty line, so two empty lines show above the heading.
// The tests expect it as entry 19. The position marks listed here have to agree with the cases in
// positionline.
constexpr HelpLine kMisc[] = {
    {"@SENDEMAIL:subject|from|to|message = send a mail from an .asp page"},
    {"    the four fields may be texts or ASP variables"},
    {"@SSENDEMAIL:subject|from|to|message = the same for newer mail systems"},
    {""},
    {"@FORMREAD:name|email|comments = read the form fields into variables"},
    {"@OPENDB:data/guests.mdb = open the database"},
    {"@DBINSERT:guests|name|email|*age = add a record (* = a number)"},
    {"@DBUPDATE:guests|id|name|email = change the record whose id matches"},
    {"@KILLRECORD:guests|id = delete the records whose id matches"},
    {"@FIXQUOTES:name|email = make the variables safe to store"},
    {"@SHOWDB:data/guests.mdb|guests = list the whole table"},
    {""},
    {"=1= at the front of a template line = first page only"},
    {"=2= = every page but the first"},
    {"=5= = every page but the first and the last"},
    {"=8= = every page but the last"},
    {"=9= = last page only"},
    {""},
    {"<KQ... stuff", true},
    {"<kqequation> = an equation set as a table"},
    {"<kqplaywright> = a play script"},
    {"<kqquiz1> and <kqquiz2> = a quiz with answer feedback"},
    {"<kqsidebar> to <kqsidebar6> = a floating sidebar; <kqtimeline1> = a timeline"},
    {"<kqtable> rows with | between cells; class: sets the style; h: makes a header row"},
    {"<kqtable1> = the same table with a bigger font"},
    {""},
    {"++filename = include the file here"},
    {"++filename as the first template line = take the template from that file"},
    {"!++filename = copy a large file in unchanged"},
    {""},
    {"_group.txt = directories (relative paths) to build in one batch run"},
    {"_singlehtml.txt = the whole site as one document"},
    {"    deploy it with @file = singlehtml and a ++_singlehtml.txt line"},
    {""},
    {"_alt.txt = file|alt|credit|caption, used by the picture sizer"},
    {"c:\\utils\\lom_editpad.txt = holds the path of the editor"},
    {""},
    {"<!--TOC HERE--> = the page's table of contents"},
    {"<!--SITEMAPHERE--> = the site map (needs a _group.txt)"},
    {"<!--DROPDOWN HERE--> = a dropdown list of the pages"},
    {""},
    {"!!1 = <a href=\"images/!1\"><img src=\"images/!2\"></a> = linked thumbnails"},
    {"++images/_banglist.txt = the picture sizer's list of pictures"},
    {"++images/_pichtml.txt = the picture sizer's image tags"},
};

// The order gives the page numbers: the first row is page 1. The array's length comes from
// kHelpPages, so a fifth row would not compile until that constant grows, while a constant larger
// than the number of rows would leave pages with no title and no lines. The outer pair of braces
// is for std::array itself, the inner one for the array it wraps.
constexpr std::array<HelpPage, kHelpPages> kPages = {{
    {"At's", kAts},
    {"Bangs", kBangs},
    {"_html.txt TOP MATTER", kTopMatter},
    {"Misc", kMisc},
}};

}  // namespace

// Pages count from 1 and the array from 0, so page 4 is kPages[3]. The number is not tested here;
// the caller must keep it between 1 and kHelpPages. The reference is to constant data and may be
// kept.
const HelpPage& help_page(int n) { return kPages[static_cast<std::size_t>(n - 1)]; }

// Appends to what `help` already holds. An empty line adds just the CR LF, which shows as an empty
// line.
void addline(std::string& help, std::string_view line) {
    help += line;
    help += "\r\n";
}

// The line before has ended with its own CR LF, so the one added here makes an empty line and does
// not end anything. As the first line of a page, a heading would leave an empty line at the top.
void addhead(std::string& help, std::string_view line) {
    help += "\r\n";
    addline(help, line);
}

// CR LF pairs inside an entry are copied as they are. The text ends with a CR LF, so a text box
// shows one more, empty line after the last. The entries "a", "" and heading "b" give
// "a\r\n\r\n\r\nb\r\n".
std::string help_text(const HelpPage& page) {
    std::string help;
    for (const HelpLine& line : page.lines) {
        if (line.heading) {
            addhead(help, line.text);
        } else {
            addline(help, line.text);
        }
    }
    return help;
}

}  // namespace lom
