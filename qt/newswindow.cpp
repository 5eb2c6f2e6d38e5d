/*
 * Binds the boxes of the form to one NewsForm, form_, that the article functions and the shell
 * work on. A slot that needs one of them reads the boxes into form_, makes the call and writes
 * back the boxes that now differ. Writing Text1 fires its own slot, so this round trip can run
 * again inside itself. The chosen site has no box to be read from and stays in form_ between
 * slots. The constructor loads the settings, builds the controls and then connects the slots, in
 * that order.
 */
#include "qt/newswindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "lom/utilities.h"
#include "qt/builder.h"
#include "qt/reporter.h"
#include "qt/text.h"
#include "shell/shell.h"
#include "shell/startup.h"

namespace lom {

namespace {

// The "temp" option keeps the last place of the frame whatever the settings hold.
constexpr int kTempOption = 18;

QString qs(const char* utf8) { return QString::fromUtf8(utf8); }

// The text box shows the text's CR LF pairs as its own line breaks.
QString box_lines(const std::string& text) {
    QString s = qt::to_qstring(text);
    // Pairs go first: with lone CRs replaced first, "a\r\nb" would get two line breaks instead of
    // one. toPlainText() gives LF, so a CR left here would make from_form() see a difference every
    // time.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// Equal text is left alone, since setText() drops the undo history and moves the cursor to the
// end, which would disturb someone typing in the middle of Text1.
void set_if_changed(QLineEdit* box, const std::string& value) {
    const QString text = qt::to_qstring(value);
    if (box->text() != text) box->setText(text);
}

}  // namespace

NewsWindow::NewsWindow(Shell& shell, qt::WindowReporter& reporter, QWidget* parent)
    : QWidget(parent, Qt::Window),
      shell_(shell),
      reporter_(reporter),
      clock_(program_clock()),
      config_(news_config(shell.session().settings(), reporter)) {
    setObjectName(qs("news"));
    setWindowTitle(qs("News Item"));
    build_controls();
    QMetaObject::connectSlotsByName(this);
}

NewsWindow::~NewsWindow() = default;

void NewsWindow::build_controls() {
    const double dpi = qt::build_form(forms::news_form(), this);
    // findChild() gives null for a missing name or another class, and the slots use these pointers
    // unchecked, so the form must keep these names and types.
    auto box = [this](const char* name) { return findChild<QLineEdit*>(qs(name)); };
    file_name_ = box("Text1");
    date_ = box("Text2");
    title_ = box("Text3");
    newspaper_ = box("Text4");
    byline_ = box("Text5");
    address_ = box("Text6");
    subhead_ = box("Text8");
    source_ = box("Text9");
    text_ = findChild<QPlainTextEdit*>(qs("Text7"));
    single_spaced_ = findChild<QCheckBox*>(qs("Check1"));
    as_is_ = findChild<QCheckBox*>(qs("Check2"));
    show_source_ = findChild<QPushButton*>(qs("Command6"));
    site_label_ = findChild<QLabel*>(qs("Label8"));

    // An option for each configured site, in its place of the frame.
    auto* options = new QButtonGroup(this);
    for (std::size_t i = 0; i < config_.sites.size(); ++i) {
        const NewsSite& site = config_.sites[i];
        const int number = site.scratch ? kTempOption : static_cast<int>(i) + 1;
        const std::string name = "Option" + std::to_string(number);
        const forms::Control* row = forms::news_form().find(name);
        // A site whose number has no row in the form gets no option.
        if (row == nullptr) continue;
        auto* option = qobject_cast<QRadioButton*>(qt::make_control(*row, this, dpi));
        option->setText(qt::to_qstring(site.caption));
        options->addButton(option);
        // Only the label is refreshed, because the other boxes may hold edits that form_ has not
        // read yet.
        connect(option, &QRadioButton::clicked, this, [this, i] {
            choose_site(form_, config_.sites[i]);
            site_label_->setText(qt::to_qstring(form_.label));
        });
    }
}

void NewsWindow::to_form() {
    form_.file_name = qt::to_std_string(file_name_->text());
    form_.date = qt::to_std_string(date_->text());
    form_.title = qt::to_std_string(title_->text());
    form_.newspaper = qt::to_std_string(newspaper_->text());
    form_.byline = qt::to_std_string(byline_->text());
    form_.address = qt::to_std_string(address_->text());
    form_.text = qt::to_std_string(text_->toPlainText());
    form_.subhead = qt::to_std_string(subhead_->text());
    form_.source = qt::to_std_string(source_->text());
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
    if (text_->toPlainText() != text) text_->setPlainText(text);
    set_if_changed(subhead_, form_.subhead);
    set_if_changed(source_, form_.source);
    single_spaced_->setChecked(form_.single_spaced);
    as_is_->setChecked(form_.as_is);
    site_label_->setText(qt::to_qstring(form_.label));
    // Last: a new name reads every box back for the date and newspaper it brings.
    set_if_changed(file_name_, form_.file_name);
}

void NewsWindow::on_Command1_clicked() {
    to_form();
    // Declared outside the block so that the BoxOwner is gone before from_form() and hide() run.
    bool done;
    {
        qt::BoxOwner owner(reporter_, this);
        done = shell_.news_item(form_);
    }
    from_form();
    if (done) hide();
}

void NewsWindow::on_Command2_clicked() { hide(); }

void NewsWindow::on_Command3_clicked() {
    to_form();
    cleanme(form_);
    from_form();
}

void NewsWindow::on_Command4_clicked() {
    to_form();
    const bool byline_empty =
        grab_source(form_, qt::to_std_string(QGuiApplication::clipboard()->text()));
    from_form();
    if (byline_empty) byline_->setFocus();
}

void NewsWindow::on_Command5_clicked() {
    // Works on the box alone; form_ gets the new byline at the next to_form().
    byline_->setText(qt::to_qstring(ulc(qt::to_std_string(byline_->text()))));
}

void NewsWindow::on_Command6_clicked() {
    // One way: nothing in this class hides the source box again.
    show_source_->setVisible(false);
    source_->setVisible(true);
}

void NewsWindow::on_Command7_clicked() {
    to_form();
    today(form_, clock_->now());
    from_form();
}

// Runs on each keystroke and on each changed name that from_form() writes. The chain ends once
// on_file_name_changed() leaves the name as it is, because set_if_changed() then writes nothing.
void NewsWindow::on_Text1_textChanged() {
    to_form();
    on_file_name_changed(form_);
    from_form();
}

}  // namespace lom
