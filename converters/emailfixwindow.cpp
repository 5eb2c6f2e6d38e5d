#include "converters/emailfixwindow.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/shell.h"
#include "ui/reporter.h"
#include "ui/text.h"
#include "ui/twips.h"

namespace lom {

namespace {

constexpr int kClientWidth = 3375;
constexpr int kClientHeight = 3135;
constexpr double kControlFontPoints = 7.5;

// The check boxes a mode hides, as bits.
enum Boxes : unsigned {
    kSmartQuotes = 1,
    kLinksList = 2,
    kSingleSpaced = 4,
    kPoetryBrBr = 8,
    kPoetryBrP = 16,
    kAllBoxes = 31,
};

struct ModeLook {
    ConvertMode mode;
    const char* caption;  // the window's and the mode label's
    const char* label;
    unsigned hides;
    bool prefix;  // shows the prefix box
};

constexpr ModeLook kModes[] = {
    {ConvertMode::kRs, "Write to rs", "Write to rs", kAllBoxes, false},
    {ConvertMode::kJs, "Write to js", "Write to js", kLinksList | kSingleSpaced, false},
    {ConvertMode::kGetNames, "Extract Name fields", "Names extracted", kLinksList | kSingleSpaced,
     false},
    {ConvertMode::kCleanQuotes, "Clean Quotes, etc.", "Clean Quotes, etc.",
     kAllBoxes & ~unsigned{kSmartQuotes}, false},
    {ConvertMode::kNews, "News Grabber", "News Grabber", kLinksList | kSingleSpaced, false},
    {ConvertMode::kTabToPipe, "Tabs to Pipes", "Tabs to Pipes", kLinksList | kSingleSpaced, true},
};

}  // namespace

EmailFixWindow::EmailFixWindow(Shell& shell, ui::WindowReporter& reporter, QWidget* parent)
    : QWidget(parent, Qt::Window), shell_(shell), reporter_(reporter) {
    setObjectName(QStringLiteral("Form_emailfix"));
    setWindowTitle(QStringLiteral("Convert to html"));
    setAttribute(Qt::WA_DeleteOnClose);
    const double dpi = ui::fit_window(this, kClientWidth, kClientHeight, kControlFontPoints);
    auto at = [dpi](int l, int t, int w, int h) { return ui::twips_rect(l, t, w, h, dpi); };

    auto button = [&](const char* name, const char* caption, QRect place) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        b->setGeometry(place);
    };
    auto check = [&](const char* name, const char* caption, QRect place) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QString::fromUtf8(name));
        c->setGeometry(place);
        return c;
    };
    button("Command1", "Text in Clipboard. Do It!", at(720, 120, 2055, 375));
    mode_label_ = new QLabel(this);
    mode_label_->setObjectName(QStringLiteral("Label1"));
    mode_label_->setGeometry(at(480, 600, 2535, 375));
    QFont bold = mode_label_->font();
    bold.setBold(true);
    mode_label_->setFont(bold);
    smart_quotes_ = check("Check4", "keep smart qutoes", at(1200, 840, 1695, 375));
    links_list_ = check("Check1", "No <p> (links list)", at(1200, 1200, 1935, 255));
    single_spaced_ = check("Check2", "Single spaced", at(1200, 1440, 1455, 375));
    // "&&" shows one "&"; a single one would mark a shortcut letter.
    poetry_br_br_ = check("Check6", "Poetry (br && br-br)", at(1200, 1800, 1695, 255));
    poetry_br_p_ = check("Check3", "Poetry (br && p)", at(1200, 2160, 1695, 255));
    prefix_ = new QLineEdit(QStringLiteral("!!1"), this);
    prefix_->setObjectName(QStringLiteral("Text1"));
    prefix_->setGeometry(at(360, 2520, 615, 360));
    prefix_->setVisible(false);
    button("Command2", "Exit", at(2040, 2520, 1095, 375));
    QMetaObject::connectSlotsByName(this);
}

void EmailFixWindow::show_window() {
    show();
    raise();
    activateWindow();
}

void EmailFixWindow::convert_to_html() {
    links_list_->setVisible(true);
    show_window();
}

void EmailFixWindow::open_mode(ConvertMode mode) {
    show_window();
    for (const ModeLook& look : kModes) {
        if (look.mode != mode) continue;
        mode_ = mode;
        setWindowTitle(QString::fromUtf8(look.caption));
        mode_label_->setText(QString::fromUtf8(look.label));
        const std::pair<unsigned, QCheckBox*> boxes[] = {{kSmartQuotes, smart_quotes_},
                                                         {kLinksList, links_list_},
                                                         {kSingleSpaced, single_spaced_},
                                                         {kPoetryBrBr, poetry_br_br_},
                                                         {kPoetryBrP, poetry_br_p_}};
        for (const auto& [bit, box] : boxes) {
            if (look.hides & bit) box->setVisible(false);
        }
        if (look.prefix) prefix_->setVisible(true);
    }
    // The new captions are seen at once.
    QCoreApplication::processEvents();
}

ConvertOptions EmailFixWindow::options() const {
    ConvertOptions o;
    o.html.links_list = links_list_->isChecked();
    o.html.single_spaced = single_spaced_->isChecked();
    o.html.poetry_br_p = poetry_br_p_->isChecked();
    o.html.poetry_br_br = poetry_br_br_->isChecked();
    o.keep_smart_quotes = smart_quotes_->isChecked();
    o.prefix = decode_text(ui::to_std_string(prefix_->text()));
    const Session& session = shell_.session();
    if (auto to = session.settings().get(kFormRecipientKey)) o.recipient = decode_text(*to);
    o.settings_file = session.config_dir() + "settings.ini";
    return o;
}

void EmailFixWindow::on_Command1_clicked() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const std::u32string text = converter_input(ui::to_std_string(clipboard->text()));
    reporter_.set_parent(this);
    // A text that cannot be converted has been reported; the clipboard keeps it.
    if (auto out = convert_text(mode_, text, options(), reporter_)) {
        clipboard->setText(ui::to_qstring(encode_utf8(*out)));
    }
    reporter_.set_parent(parentWidget());
    weredone();
}

void EmailFixWindow::on_Command2_clicked() { weredone(); }

void EmailFixWindow::weredone() {
    hide();
    setWindowTitle(QStringLiteral("Prepare for Web Use"));
    mode_ = ConvertMode::kHtml;
    prefix_->setVisible(false);
    mode_label_->clear();
    links_list_->setChecked(false);
    single_spaced_->setChecked(false);
}

}  // namespace lom
