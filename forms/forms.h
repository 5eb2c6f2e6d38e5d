// The windows' control tables: what each window holds, where and in which state it starts, as
// data that every front end builds its windows from, so that no two toolkits can drift apart.
#pragma once

#include <span>
#include <string_view>

namespace lom::forms {

enum class Kind {
    kButton,
    kLabel,
    kTextBox,           ///< one line
    kMultiLineTextBox,  ///< several lines, scroll bars as the window needs them
    kCheckBox,
    kOptionButton,  ///< a radio button; the ones of one frame exclude each other
    kFrame,         ///< a captioned group box holding option buttons
    kListBox,
    kSortedListBox,
    kDriveList,  ///< a drop-down list of drives
    kDirTree,    ///< the directories of a drive
    kFileList,   ///< the files of a directory that match a pattern
    kComboBox,
};

/// How a label sets its caption within its place.
enum class Align { kLeft, kCenter };

/// Left, top, width and height in twips (1440 to the inch), from the window's client area or,
/// for a control in a frame, from the frame's top left corner.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct Control {
    std::string_view name;  ///< the control's name, such as "Command1"
    Kind kind = Kind::kLabel;
    /// UTF-8, "&" shown as it is; the text a text box starts with; a file list's pattern.
    std::string_view caption;
    Rect place;
    bool visible = true;
    bool enabled = true;
    bool read_only = false;      ///< text boxes
    std::string_view frame;      ///< the name of the frame holding it; empty for the client area
    Align align = Align::kLeft;  ///< labels
    bool bold = false;
    /// Multi-line text boxes: both scroll bars always shown, and long lines not wrapped.
    bool both_scroll_bars = false;
    /// Made only when the window has something to show in it (a news site's option); its
    /// caption then comes from there.
    bool on_demand = false;
};

/// A menu bar entry (level 0), an entry of its drop-down (level 1), or a separator (caption
/// "-"). An entry of a drop-down with index >= 0 is one of an indexed group (the jump list's
/// ten entries), hidden until the front end fills it.
struct MenuEntry {
    std::string_view name;
    std::string_view caption;  ///< UTF-8, "&" shown as it is (no mnemonic marks)
    int level = 0;
    bool enabled = true;
    bool visible = true;
    int index = -1;
};

struct Form {
    std::string_view name;     ///< "Form1", "Form_dir", ...
    std::string_view caption;  ///< the window's title
    int client_width = 0;      ///< twips
    int client_height = 0;     ///< twips
    double font_points = 0;    ///< the control font the places were drawn for
    bool modal = false;
    std::string_view default_button;    ///< pressed by Enter; empty when none
    std::string_view cancel_button;     ///< pressed by Escape; empty when none
    std::span<const Control> controls;  ///< in Tab order
    std::span<const MenuEntry> menu;

    /// The control of that name, or nullptr.
    const Control* find(std::string_view control_name) const;
};

const Form& main_form();      ///< "LOM"
const Form& dir_form();       ///< "Lom directory listing"
const Form& rename_form();    ///< "Rename Files"
const Form& resizer_form();   ///< "Convert dimensions"
const Form& emailfix_form();  ///< "Convert to html"
const Form& news_form();      ///< "News Item"
const Form& help_form();      ///< "LOM HELP" until a page is shown

/// Every form, in the order above.
std::span<const Form* const> all_forms();

/// The main window stands at the screen's left edge, this far above its bottom.
inline constexpr int kMainFormAboveBottom = 5580;

}  // namespace lom::forms
