// The text converter of "Convert to HTML": plain text (a mail, a poem, a list of links) to
// HTML paragraphs, cleaned for the web.
#pragma once

#include <string>
#include <string_view>

namespace lom {

/// The check boxes the text converter reads.
struct EmailFixOptions {
    bool links_list = false;     ///< "No <p> (links list)": no paragraph around the whole
    bool single_spaced = false;  ///< "Single spaced": every non-empty line its own paragraph
    bool poetry_br_p = false;    ///< "Poetry (br & p)": lines end in <br>, stanzas are <p>
    bool poetry_br_br = false;   ///< "Poetry (br & br-br)": stanzas are parted by <br><br>
};

/// Converts text whose lines end with CR LF pairs; the result ends with a CR LF pair.
/// Of several ticked boxes, single spaced wins over poetry (br & p) over poetry (br & br-br).
std::u32string emailfixit(std::u32string_view text, const EmailFixOptions& options);

/// The clean-up step: bullets to list items, tabs to blanks, tidy upper-case paragraph tags,
/// the entity table, single blanks, no blanks at line ends.
std::u32string emailclean(std::u32string text);

}  // namespace lom
