/*
 * Shows the window in which a news item is filled in, and carries its contents between the widgets
 * and one NewsForm that lives as long as the window. Handlers that work on the form read all the
 * boxes into it, call a form function, then write the result back, so the form logic never touches
 * a widget. Filing the item goes through the shell's session, which edits the site's files; the
 * main window then follows to that site. Slots are bound by object name, so the names given to the
 * controls are part of the wiring.
 */
#include "news/newswindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "lom/utilities.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "ui/reporter.h"
#include "ui/text.h"
#include "ui/twips.h"

namespace lom {

namespace {

// Measures are in twips, 1440 to the inch: at 96 dpi the client area is 8520 / 15 = 568 by 6795 /
// 15 = 453 pixels.
constexpr int kClientWidth = 8520;
constexpr int kClientHeight = 6795;
constexpr double kControlFontPoints = 7.5;
// The "temp" option keeps the last place of the frame whatever the settings hold.
constexpr int kTempOption = 18;

QString qs(const char* utf8) { return QString::fromUtf8(utf8); }

// The text box shows the text's CR LF pairs as its own line breaks.
QString box_lines(const std::string& text) {
    QString s = ui::to_qstring(text);
    // Pairs go first: replacing the lone CR before them would turn one CR LF into two line breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// Setting a line edit's text moves its cursor to the end and drops its undo history, so a box that
// already holds the value is left alone. Without this, typing in the middle of the file name would
// throw the cursor to the end at each key.
void set_if_changed(QLineEdit* box, const std::string& value) {
    const QString text = ui::to_qstring(value);
    if (box->text() != text) box->setText(text);
}

}  // namespace

// The site options are read from the settings once, here, so the window keeps this list for its
// whole life.
NewsWindow::NewsWindow(Shell& shell, ui::WindowReporter& reporter, QWidget* parent)
    : QWidget(parent, Qt::Window),
      shell_(shell),
      reporter_(reporter),
      clock_(program_clock()),
      config_(news_config(shell.session().settings(), reporter)) {
    setObjectName(qs("news"));
    setWindowTitle(qs("News Item"));
    build_controls();
    // Binds slots such as on_Command1_clicked to the child named "Command1", so it must follow
    // build_controls(). Renaming a control without its slot breaks the connection.
    QMetaObject::connectSlotsByName(this);
}

NewsWindow::~NewsWindow() = default;

void NewsWindow::build_controls() {
    const double dpi = ui::fit_window(this, kClientWidth, kClientHeight, kControlFontPoints);
    auto at = [dpi](int l, int t, int w, int h) { return ui::twips_rect(l, t, w, h, dpi); };

    auto label = [&](const char* name, const char* caption, QRect place) {
        auto* l = new QLabel(qs(caption), this);
        l->setObjectName(qs(name));
        l->setGeometry(place);
        return l;
    };
    auto box = [&](const char* name, QRect place) {
        auto* b = new QLineEdit(this);
        b->setObjectName(qs(name));
        b->setGeometry(place);
        return b;
    };
    auto button = [&](const char* name, const char* caption, QRect place) {
        auto* b = new QPushButton(qs(caption), this);
        b->setObjectName(qs(name));
        b->setGeometry(place);
        return b;
    };
    // One row a box: its label on the left.
    auto row = [&](const char* label_name, const char* caption, const char* box_name, int top,
                   int width = 3600) {
        label(label_name, caption, at(120, top, 1500, 315));
        return box(box_name, at(1680, top, width, 315));
    };
    file_name_ = row("Label1", "Name of .txt file:", "Text1", 120);
    date_ = row("Label2", "Date", "Text2", 480);
    title_ = row("Label3", "Title", "Text3", 840);
    newspaper_ = row("Label4", "Newspaper", "Text4", 1200);
    // Narrower than the other rows: it ends at 1680 + 2880 = 4560, which leaves room for the "ulc"
    // button at 4620.
    byline_ = row("Label5", "Byline", "Text5", 1560, 2880);
    button("Command5", "ulc", at(4620, 1560, 660, 315));
    address_ = row("Label6", "url", "Text6", 1920);
    // From here label and box numbers part: "Label7" belongs to "Text8", because "Text7" is the
    // article text.
    subhead_ = row("Label7", "subhead", "Text8", 2280);

    single_spaced_ = new QCheckBox(qs("Text is single spaced"), this);
    single_spaced_->setObjectName(qs("Check1"));
    single_spaced_->setGeometry(at(120, 2640, 2400, 315));
    as_is_ = new QCheckBox(qs("Text as is"), this);
    as_is_->setObjectName(qs("Check2"));
    as_is_->setGeometry(at(2640, 2640, 1800, 315));

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(qs("Text7"));
    text_->setGeometry(at(120, 3000, 5160, 2760));
    // "Show Source String" gives its place to the source box it shows.
    show_source_ = button("Command6", "Show Source String", at(120, 5880, 1935, 315));
    source_ = box("Text9", at(120, 5880, 5160, 315));
    source_->setVisible(false);

    button("Command1", "Do It!", at(120, 6300, 1095, 375));
    button("Command3", "Clear", at(1320, 6300, 1095, 375));
    button("Command4", "Grab source", at(2520, 6300, 1215, 375));
    button("Command7", "Today", at(3840, 6300, 855, 375));
    button("Command2", "Abort", at(4800, 6300, 1095, 375));

    auto* frame = new QGroupBox(qs("Website"), this);
    frame->setObjectName(qs("Frame1"));
    frame->setGeometry(at(5400, 60, 3000, 5700));
    auto* options = new QButtonGroup(this);
    for (std::size_t i = 0; i < config_.sites.size(); ++i) {
        const NewsSite& site = config_.sites[i];
        // With three sites and "temp" the numbers are 1, 2, 3 and 18. Number 18 sits at 240 + 17 *
        // 300 = 5340 and ends at 5625, just inside the frame's 5700.
        const int number = site.scratch ? kTempOption : static_cast<int>(i) + 1;
        auto* option = new QRadioButton(ui::to_qstring(site.caption), frame);
        option->setObjectName(qs("Option") + QString::number(number));
        option->setGeometry(at(120, 240 + (number - 1) * 300, 2760, 285));
        options->addButton(option);
        // The choice goes straight into form_; no box holds it, and only the label shows it.
        connect(option, &QRadioButton::clicked, this, [this, i] {
            choose_site(form_, config_.sites[i]);
            site_label_->setText(ui::to_qstring(form_.label));
        });
    }
    site_label_ = label("Label8", "", at(5400, 5880, 3000, 315));
}

// Leaves the fields set by a site option untouched, so the chosen site survives each read. The
// article text comes back with LF line ends, whatever it had before.
void NewsWindow::to_form() {
    form_.file_name = ui::to_std_string(file_name_->text());
    form_.date = ui::to_std_string(date_->text());
    form_.title = ui::to_std_string(title_->text());
    form_.newspaper = ui::to_std_string(newspaper_->text());
    form_.byline = ui::to_std_string(byline_->text());
    form_.address = ui::to_std_string(address_->text());
    form_.text = ui::to_std_string(text_->toPlainText());
    form_.subhead = ui::to_std_string(subhead_->text());
    form_.source = ui::to_std_string(source_->text());
    form_.single_spaced = single_spaced_->isChecked();
    form_.as_is = as_is_->isChecked();
}

void NewsWindow::from_form() {
    set_if_changed(date_, form_.date);
    set_if_changed(title_, form_.title);
    set_if_changed(newspaper_, form_.newspaper);
    set_if_changed(byline_, form_.byline);
    set_if_changed(address_, form_.address);
    const QString text = box_lines(form_.text);
    // Compared after box_lines(), since the widget returns LF only: text with CR LF would
    // otherwise always look changed and be reset, losing cursor and undo history.
    if (text_->toPlainText() != text) text_->setPlainText(text);
    set_if_changed(subhead_, form_.subhead);
    set_if_changed(source_, form_.source);
    single_spaced_->setChecked(form_.single_spaced);
    as_is_->setChecked(form_.as_is);
    site_label_->setText(ui::to_qstring(form_.label));
    // Last: a new name reads every box back for the date and newspaper it brings.
    set_if_changed(file_name_, form_.file_name);
}

void NewsWindow::on_Command1_clicked() {
    to_form();
    reporter_.set_parent(this);
    // The article goes through the text converter with its boxes unticked; the user's
    // clipboard is left alone.
    const Summary s = shell_.session().news_item(form_, html_converter(EmailFixOptions{}));
    from_form();
    // Looser than ok(): a run that merely reported messages still switches the site and closes the
    // window, while a refused or stopped one leaves it open with its boxes filled.
    if (!s.refused && !s.stopped) {
        // The main window follows to the item's site, and the changed files open for review.
        shell_.switchto(shell_.session().site_dir());
        shell_.edit(s.to_edit);
        hide();
    }
    reporter_.set_parent(parentWidget());
}

// Only hides: the boxes and form_ keep their contents.
void NewsWindow::on_Command2_clicked() { hide(); }

void NewsWindow::on_Command3_clicked() {
    // Read first because cleanme() spares the source line; writing back an older form would
    // overwrite what that box holds now.
    to_form();
    cleanme(form_);
    from_form();
}

void NewsWindow::on_Command4_clicked() {
    // The grab fills only empty boxes, so the form must first know what the user has typed.
    to_form();
    const bool byline_empty =
        grab_source(form_, ui::to_std_string(QGuiApplication::clipboard()->text()));
    from_form();
    if (byline_empty) byline_->setFocus();
}

void NewsWindow::on_Command5_clicked() {
    // Works on the box alone; form_ takes up the new byline at the next to_form().
    byline_->setText(ui::to_qstring(ulc(ui::to_std_string(byline_->text()))));
}

void NewsWindow::on_Command6_clicked() {
    show_source_->setVisible(false);
    source_->setVisible(true);
}

void NewsWindow::on_Command7_clicked() {
    to_form();
    today(form_, clock_->now());
    // A name filled in here fires on_Text1_textChanged, which in turn brings the date.
    from_form();
}

// Runs for typing and for names set by from_form() alike. The nested from_form() finds the name
// already in its box and does not set it again, which ends the recursion.
void NewsWindow::on_Text1_textChanged() {
    to_form();
    on_file_name_changed(form_);
    from_form();
}

}  // namespace lom
