// What the converter window shows between its openings, and what its menu entries and its
// two buttons do to that, for every front end to show.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "converters/convert.h"
#include "forms/forms.h"

namespace lom {

/// The window's state as long as the window lives; it starts as the window's table has it.
struct EmailFixForm {
    ConvertMode mode = ConvertMode::kHtml;
    std::string caption{forms::emailfix_form().caption};  ///< the window's
    std::string label;                                    ///< the mode label "Label1"
    std::set<std::string, std::less<>> hidden;  ///< the check boxes a mode has hidden, by name
    bool prefix_shown = false;                  ///< the prefix box "Text1"
};

/// "Convert to HTML": "No <p> (links list)" is shown again; the mode stays.
void convert_to_html(EmailFixForm& form);
/// A Utils menu entry's mode: its caption, label and prefix box, and the boxes it hides stay
/// hidden. A mode without a look of its own changes nothing.
void open_mode(EmailFixForm& form, ConvertMode mode);

/// The boxes that a conversion or "Exit" unticks.
inline constexpr std::string_view kUntickedWhenDone[] = {"Check1", "Check2"};
/// After a conversion or "Exit": the window is hidden, the mode ends, and the front end
/// unticks kUntickedWhenDone.
void weredone(EmailFixForm& form);

}  // namespace lom
