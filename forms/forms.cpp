/*
 * Builds the tables of the windows as compile-time constants and hands them out read-only. Small
 * helpers fill one Control or MenuEntry each, others change one property of a finished Control,
 * and form() joins an array of controls to a title and a client size. The accessors at the end
 * return references to these constants, which live as long as the program, so a caller has nothing
 * to free. Tables refer to each other by name: a frame, default button or cancel button is plain
 * text to be looked up with Form::find, so renaming a control means changing those strings too.
 */
#include "forms/forms.h"

#include <array>

namespace lom::forms {

namespace {

// form() puts this one size into each window, so changing it affects all seven while their twip
// places stay as they are.
constexpr double kControlFontPoints = 7.5;

// The base of the other control helpers. It keeps only views of the name and caption, so both must
// outlive the table; string literals do.
constexpr Control control(Kind kind, std::string_view name, std::string_view caption, int left,
                          int top, int width, int height) {
    // Starts from the defaults in Control, so whatever is not set here stays visible, enabled,
    // left-aligned and outside a frame.
    Control c;
    c.name = name;
    c.kind = kind;
    c.caption = caption;
    c.place = Rect{left, top, width, height};
    return c;
}

constexpr Control button(std::string_view name, std::string_view caption, int left, int top,
                         int width, int height) {
    return control(Kind::kButton, name, caption, left, top, width, height);
}

constexpr Control label(std::string_view name, std::string_view caption, int left, int top,
                        int width, int height) {
    return control(Kind::kLabel, name, caption, left, top, width, height);
}

// The caption of a text box is its starting text, so boxes made here start empty; one that starts
// with text is built with control() directly.
constexpr Control text_box(std::string_view name, int left, int top, int width, int height) {
    return control(Kind::kTextBox, name, "", left, top, width, height);
}

constexpr Control check_box(std::string_view name, std::string_view caption, int left, int top,
                            int width, int height) {
    return control(Kind::kCheckBox, name, caption, left, top, width, height);
}

// Takes a copy and returns it changed, so these wrappers can be nested in either order around a
// button or label. Hidden controls keep a full place: in the main window Command10 covers 120 to
// 855 and Command11 covers 960 to 1575, together spanning the 120 to 1575 of Command1.
constexpr Control hidden(Control c) {
    c.visible = false;
    return c;
}

constexpr Control disabled(Control c) {
    c.enabled = false;
    return c;
}

constexpr Control centered(Control c) {
    c.align = Align::kCenter;
    return c;
}

// The main window: two pairs of buttons share a place, only one of each pair shown at a time.
constexpr Control kMainControls[] = {
    button("Command1", "Do it!", 120, 120, 1455, 375),
    hidden(button("Command10", "do one", 120, 120, 735, 375)),
    hidden(button("Command11", "group", 960, 120, 615, 375)),
    button("Command4", "Choose directory", 1680, 120, 1335, 375),
    button("Command3", "Exit", 3120, 120, 1095, 375),
    label("Label1", "Current directory:", 120, 600, 1575, 255),
    label("Label4", "", 3240, 600, 975, 255),
    [] {
        // No helper sets read_only, so a lambda called on the spot builds the entry and still
        // yields a constant.
        Control c = text_box("Text2", 120, 840, 4095, 285);
        c.read_only = true;
        return c;
    }(),
    button("Command2", "template", 120, 1200, 855, 375),
    button("Command5", "content", 1080, 1200, 855, 375),
    button("Command6", "Dir window", 2040, 1200, 975, 375),
    hidden(button("Command8", "Dir 1", 2040, 1200, 495, 375)),
    hidden(button("Command9", "Dir 2", 2640, 1200, 495, 375)),
    button("Command7", "Store dir", 3240, 1200, 975, 375),
    label("Label2", " Change directory or \"do it\"", 120, 1680, 3855, 255),
    label("Label3", "", 3720, 1680, 495, 255),
    disabled(hidden(button("Command12", "FTP", 3480, 1680, 735, 255))),
};

// Level 0 starts a new menu. The table is flat, so the entries that follow belong to this menu
// until the next level 0 entry.
constexpr MenuEntry menu(std::string_view name, std::string_view caption) {
    return MenuEntry{name, caption, 0, true, true, -1};
}

constexpr MenuEntry entry(std::string_view name, std::string_view caption) {
    return MenuEntry{name, caption, 1, true, true, -1};
}

// The caption "-" alone makes it a separator; the name must still differ from the other menu
// names.
constexpr MenuEntry separator(std::string_view name) { return entry(name, "-"); }

// The ten entries share one name, and only the index tells them apart. They start hidden, and the
// indexes must run from 0 upwards without gaps in table order.
constexpr MenuEntry jump_entry(int index) {
    return MenuEntry{"mnu_jumpto", "jumpitem", 1, true, false, index};
}

// Order carries the structure here: moving a line past a menu() line moves it into another menu.
constexpr MenuEntry kMainMenu[] = {
    menu("mnuFile", "File"),
    entry("mnu_kq", "Tallowby"),
    entry("mnu_lc", "l/c dir"),
    entry("mnu_rename", "Rename files"),
    entry("mnu_dirfix", "Fix names"),
    entry("mnu_addt", "add \"_t.gif\""),
    entry("mnu_resizer", "Calculate dimensions"),
    entry("openhtmls", "Open all html.txt"),
    entry("mnu_alltemplates", "Open all templates"),
    separator("mnu_ptop2"),
    entry("mnu_editftplist", "Edit FTP list"),
    entry("mnu_editftpbat", "Edit FTP bat file"),
    separator("mnu_dash"),
    entry("menu_file_quit", "Quit"),
    menu("mnuJumpTo", "Jump to"),
    jump_entry(0),
    jump_entry(1),
    jump_entry(2),
    jump_entry(3),
    jump_entry(4),
    jump_entry(5),
    jump_entry(6),
    jump_entry(7),
    jump_entry(8),
    jump_entry(9),
    separator("mnu_rule"),
    entry("mnu_editjump", "Edit Jump to list"),
    entry("mnu_reloadjumpto", "Reload Jump to list"),
    menu("mnuUtils", "Utils"),
    entry("mnu_fixemail", "Convert to HTML"),
    entry("mnu_news", "News header"),
    entry("getnames", "Extract name fields"),
    entry("mnu_cleanquotes", "Clean quotes etc."),
    entry("mnu_rs", "Make x=rs(\"x\") from tab delim"),
    entry("menu_js", "make into js write"),
    entry("mnu_ptop", "<p>...</p>"),
    entry("mnu_tabpipe", "Tab to Pipe"),
    entry("mnu_piclist", "picture sizer"),
    entry("mnu_picsizeimage", "picture sizer (images)"),
    entry("mnu_NewYear", "Toggle New Year"),
    entry("mnu_sitemap", "Assemble Site Map"),
    entry("mnu_singlehtml", "Create single html"),
    menu("mnuGrab", "Grab"),
    entry("mnu_newnews", "New News"),
    entry("menu_utils_grab", "Grab titles"),
    entry("grab_redirect", "Grab & redirect"),
    entry("mnu_graball", "Grab all"),
    entry("mnu_graball_trim", "Grab all trimmed"),
    // A menu title with no entries is itself the command.
    menu("menu_help", "Help"),
};

// Control names are unique only within one window: Command1 is "Abort" here but "Do it!" in the
// main window. The two file lists carry their patterns as captions and stand one above the other,
// File1 ending at 600 + 675 = 1275 and File2 starting at 1320.
constexpr Control kDirControls[] = {
    control(Kind::kDirTree, "Dir1", "", 120, 120, 2175, 4365),
    control(Kind::kDriveList, "Drive1", "", 120, 4560, 2175, 315),
    button("Command2", "Okay", 2400, 120, 1335, 375),
    button("Command1", "Abort", 4080, 120, 855, 375),
    control(Kind::kFileList, "File1", "*.txt", 2400, 600, 2535, 675),
    control(Kind::kFileList, "File2", "*.*", 2400, 1320, 2535, 3405),
};

constexpr Control kRenameControls[] = {
    label("Label1", "Replace this string:", 840, 360, 1455, 375),
    text_box("Text1", 2400, 240, 1935, 375),
    label("Label2", "With this string", 1080, 720, 1095, 375),
    text_box("Text2", 2400, 720, 1935, 375),
    button("Command1", "Do it", 2400, 1200, 1455, 375),
};

// The order of the lines is the Tab order, which is why Command3, in the middle of the button row,
// comes before Command2 on its right.
constexpr Control kResizerControls[] = {
    text_box("Text1", 1080, 360, 1095, 375),
    centered(label("Label1", "X", 2280, 360, 255, 375)),
    text_box("Text2", 2520, 360, 1095, 375),
    centered(label("Label2", "=", 720, 840, 255, 375)),
    text_box("Text3", 1080, 840, 1095, 375),
    centered(label("Label3", "X", 2280, 840, 255, 375)),
    text_box("Text4", 2520, 840, 1095, 375),
    button("Command1", "Calculate", 360, 1440, 1215, 375),
    button("Command3", "Clear", 1680, 1440, 1215, 375),
    button("Command2", "Done", 3120, 1440, 1095, 375),
};

constexpr Control kEmailFixControls[] = {
    button("Command1", "Text in Clipboard. Do It!", 720, 120, 2055, 375),
    [] {
        // The label starts empty and bold; it is built in place because no helper sets bold.
        Control c = label("Label1", "", 480, 600, 2535, 375);
        c.bold = true;
        return c;
    }(),
    check_box("Check4", "keep smart qutoes", 1200, 840, 1695, 375),
    check_box("Check1", "No <p> (links list)", 1200, 1200, 1935, 255),
    check_box("Check2", "Single spaced", 1200, 1440, 1455, 375),
    check_box("Check6", "Poetry (br & br-br)", 1200, 1800, 1695, 255),
    check_box("Check3", "Poetry (br & p)", 1200, 2160, 1695, 255),
    hidden(control(Kind::kTextBox, "Text1", "!!1", 360, 2520, 615, 360)),
    button("Command2", "Exit", 2040, 2520, 1095, 375),
};

// Left edge shared by the one-line boxes in the labelled rows. Labels there run from 120 to 1620,
// which leaves 60 twips before the boxes.
constexpr int kNewsBoxLeft = 1680;
// Boxes end at 1680 + 3600 = 5280, clear of the frame that starts at 5400. The Byline box is
// narrower, ending at 4560, so that the button beside it, 4620 + 660, ends at 5280 as well.
constexpr int kNewsBoxWidth = 3600;

// Numbers start at 1, and the place counts from the frame's corner, not the window's. Rows are 300
// twips apart: option 1 has its top at 240, and option 18 at 240 + 17 * 300 = 5340, ending at 5625
// within the frame's height of 5700. A 19th would end at 5925, so it would need a taller frame.
constexpr Control news_option(std::string_view name, int number) {
    Control c = control(Kind::kOptionButton, name, "", 120, 240 + (number - 1) * 300, 2760, 285);
    // Must match the name of the frame control in the same table, since the place means nothing
    // without it.
    c.frame = "Frame1";
    c.on_demand = true;
    return c;
}

// One row a box, its label on the left; "Show Source String" gives its place to the source
// box it shows.
constexpr Control kNewsControls[] = {
    label("Label1", "Name of .txt file:", 120, 120, 1500, 315),
    text_box("Text1", kNewsBoxLeft, 120, kNewsBoxWidth, 315),
    label("Label2", "Date", 120, 480, 1500, 315),
    text_box("Text2", kNewsBoxLeft, 480, kNewsBoxWidth, 315),
    label("Label3", "Title", 120, 840, 1500, 315),
    text_box("Text3", kNewsBoxLeft, 840, kNewsBoxWidth, 315),
    label("Label4", "Newspaper", 120, 1200, 1500, 315),
    text_box("Text4", kNewsBoxLeft, 1200, kNewsBoxWidth, 315),
    label("Label5", "Byline", 120, 1560, 1500, 315),
    text_box("Text5", kNewsBoxLeft, 1560, 2880, 315),
    button("Command5", "ulc", 4620, 1560, 660, 315),
    label("Label6", "url", 120, 1920, 1500, 315),
    text_box("Text6", kNewsBoxLeft, 1920, kNewsBoxWidth, 315),
    label("Label7", "subhead", 120, 2280, 1500, 315),
    text_box("Text8", kNewsBoxLeft, 2280, kNewsBoxWidth, 315),
    check_box("Check1", "Text is single spaced", 120, 2640, 2400, 315),
    check_box("Check2", "Text as is", 2640, 2640, 1800, 315),
    control(Kind::kMultiLineTextBox, "Text7", "", 120, 3000, 5160, 2760),
    button("Command6", "Show Source String", 120, 5880, 1935, 315),
    hidden(text_box("Text9", 120, 5880, 5160, 315)),
    button("Command1", "Do It!", 120, 6300, 1095, 375),
    button("Command3", "Clear", 1320, 6300, 1095, 375),
    button("Command4", "Grab source", 2520, 6300, 1215, 375),
    button("Command7", "Today", 3840, 6300, 855, 375),
    button("Command2", "Abort", 4800, 6300, 1095, 375),
    control(Kind::kFrame, "Frame1", "Website", 5400, 60, 3000, 5700),
    news_option("Option1", 1),
    news_option("Option2", 2),
    news_option("Option3", 3),
    news_option("Option4", 4),
    news_option("Option5", 5),
    news_option("Option6", 6),
    news_option("Option7", 7),
    news_option("Option8", 8),
    news_option("Option9", 9),
    news_option("Option10", 10),
    news_option("Option11", 11),
    news_option("Option12", 12),
    news_option("Option13", 13),
    news_option("Option14", 14),
    news_option("Option15", 15),
    news_option("Option16", 16),
    news_option("Option17", 17),
    news_option("Option18", 18),
    label("Label8", "", 5400, 5880, 3000, 315),
};

constexpr Control kHelpControls[] = {
    [] {
        // Built in place because no helper sets both_scroll_bars. The box ends at 120 + 3735 =
        // 3855, above the button row at 3960.
        Control c = control(Kind::kMultiLineTextBox, "Text1", "", 120, 120, 6375, 3735);
        c.both_scroll_bars = true;
        return c;
    }(),
    button("Command2", "at's", 120, 3960, 1335, 375),
    button("Command3", "bangs", 1560, 3960, 1095, 375),
    button("Command4", "Top Matter", 2760, 3960, 1095, 375),
    button("Command5", "Misc...", 3960, 3960, 1095, 375),
    button("Command1", "close", 5280, 3960, 1215, 375),
};

// Stores a view of the controls, not a copy, so the array must have static storage, as the tables
// above do. Modal, the default and cancel buttons and the menu keep their defaults; a window that
// needs them sets them on the returned Form.
constexpr Form form(std::string_view name, std::string_view caption, int client_width,
                    int client_height, std::span<const Control> controls) {
    Form f;
    f.name = name;
    f.caption = caption;
    f.client_width = client_width;
    f.client_height = client_height;
    f.font_points = kControlFontPoints;
    f.controls = controls;
    return f;
}

// The lambda adds what form() leaves out. As constants, the forms are ready before any run-time
// initialization, so start-up code elsewhere can use them.
constexpr Form kMainForm = [] {
    Form f = form("Form1", "LOM", 4350, 2145, kMainControls);
    f.default_button = "Command4";
    f.menu = kMainMenu;
    return f;
}();
// The only modal window.
constexpr Form kDirForm = [] {
    // Enter presses Command2, "Okay", and Escape presses Command1, "Abort"; the numbers do not
    // follow the order of the buttons.
    Form f = form("Form_dir", "Lom directory listing", 5055, 4995, kDirControls);
    f.modal = true;
    f.default_button = "Command2";
    f.cancel_button = "Command1";
    return f;
}();
// This window and the four after it name no default or cancel button, so both stay empty.
constexpr Form kRenameForm = form("Form_rename", "Rename Files", 4575, 1815, kRenameControls);
constexpr Form kResizerForm = form("Resizer", "Convert dimensions", 4455, 2055, kResizerControls);
constexpr Form kEmailFixForm =
    form("Form_emailfix", "Convert to html", 3375, 3135, kEmailFixControls);
constexpr Form kNewsForm = form("news", "News Item", 8520, 6795, kNewsControls);
constexpr Form kHelpForm = form("Form_help", "LOM HELP", 6615, 4455, kHelpControls);

// Keep the order of the accessors in the header. When adding a form, raise the size together with
// the list: a size larger than the list leaves null pointers at the end, which loops over
// all_forms() would dereference.
constexpr std::array<const Form*, 7> kAllForms = {
    &kMainForm, &kDirForm, &kRenameForm, &kResizerForm, &kEmailFixForm, &kNewsForm, &kHelpForm};

}  // namespace

// Compares names exactly, case included, and returns the first match, so a second control of the
// same name could never be found. The pointer leads into the form's own table, and callers must
// check for nullptr before using it.
const Control* Form::find(std::string_view control_name) const {
    for (const Control& c : controls) {
        if (c.name == control_name) return &c;
    }
    return nullptr;
}

// Each accessor returns the same object on every call, so forms can be told apart by address.
const Form& main_form() { return kMainForm; }
const Form& dir_form() { return kDirForm; }
const Form& rename_form() { return kRenameForm; }
const Form& resizer_form() { return kResizerForm; }
const Form& emailfix_form() { return kEmailFixForm; }
const Form& news_form() { return kNewsForm; }
const Form& help_form() { return kHelpForm; }

std::span<const Form* const> all_forms() { return kAllForms; }

}  // namespace lom::forms
