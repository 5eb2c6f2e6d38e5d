// Builds a window's controls and menus from its table in liblom, so that the window's code
// only finds them by name and wires up what they do.
#pragma once

#include <QString>
#include <string_view>

#include "forms/forms.h"

class QMenuBar;
class QWidget;

namespace lom::qt {

/// Gives `client` the form's name, size and font, and the window its caption, and makes every
/// control of the table but the on-demand ones, in Tab order, each with objectName = its name.
/// Enter presses the default button; a window that is no dialog gets Escape for its cancel
/// button (a dialog's Escape rejects it already). Returns the dpi the places were converted at.
double build_form(const forms::Form& form, QWidget* client);

/// Makes one control at its place converted at `dpi`; in its frame when it names one, else in
/// `client`.
QWidget* make_control(const forms::Control& control, QWidget* client, double dpi);

/// The form's menus on `bar`: each entry an action named after its row, an indexed entry with
/// the property "index"; a menu title without entries is an action itself.
void build_menus(const forms::Form& form, QMenuBar* bar);

/// A caption as a button, check box, frame or menu shows it: "&" stays "&".
QString plain_caption(std::string_view utf8);

}  // namespace lom::qt
