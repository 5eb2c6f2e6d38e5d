// The help window's four pages: every line as the window shows it, kept as constant data.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace lom {

/// One call of the page builder: a line, or a heading with an empty line before it. A line
/// may hold CR LF pairs of its own (an example of several text lines).
struct HelpLine {
    std::string_view text;
    bool heading = false;
};

struct HelpPage {
    std::string_view title;  ///< the window caption while the page is shown
    std::span<const HelpLine> lines;
};

/// The window's caption before its first page.
inline constexpr std::string_view kHelpCaption = "LOM HELP";
inline constexpr int kHelpPages = 4;

/// Page 1 "At's", 2 "Bangs", 3 "_html.txt TOP MATTER", 4 "Misc"; `n` lies between 1 and 4.
const HelpPage& help_page(int n);

/// `addline` ends a line with CR LF; `addhead` puts CR LF before the heading and after it.
void addline(std::string& help, std::string_view line);
void addhead(std::string& help, std::string_view line);

/// The whole text of a page, built afresh each time, as the text box shows it.
std::string help_text(const HelpPage& page);

}  // namespace lom
