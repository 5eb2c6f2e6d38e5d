/*
 * Changes the window's state as plain data, without touching any widget. Opening a mode adds
 * hidden boxes, ending it resets everything but those, and convert_to_html removes one of them.
 */
#include "converters/emailfixform.h"

namespace lom {

// Erasing a name that is not in the set does nothing, so this may be called at any time.
void convert_to_html(EmailFixForm& form) { form.hidden.erase("Check1"); }

void open_mode(EmailFixForm& form, ConvertMode mode) {
    const ConvertModeLook* look = convert_mode_look(mode);
    if (look == nullptr) return;
    form.mode = mode;
    form.caption = look->caption;
    form.label = look->label;
    // Names are added to those already hidden, so boxes hidden by earlier modes stay hidden too.
    for (std::string_view box : look->hides) form.hidden.emplace(box);
    if (look->shows_prefix) form.prefix_shown = true;
}

void weredone(EmailFixForm& form) {
    form.caption = kConvertDoneCaption;
    form.mode = ConvertMode::kHtml;
    form.prefix_shown = false;
    form.label.clear();
}

}  // namespace lom
