// The news item window "News Item": files one article into a news site's text folder and page
// lists.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "lom/news.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lom {

class Shell;

namespace qt {
class WindowReporter;
}

/// Kept, hidden, by "Abort", by a filed item and by the frame's close control; its boxes stay
/// until "Clear".
class NewsWindow : public QWidget {
    Q_OBJECT

  public:
    /// The site options come from the settings. "*shell" and "*reporter" must remain live
    /// while the window is in use.
    NewsWindow(Shell& shell, qt::WindowReporter& reporter, QWidget* parent = nullptr);
    ~NewsWindow() override;
    NewsWindow(const NewsWindow&) = delete;
    NewsWindow& operator=(const NewsWindow&) = delete;

  private slots:
    void on_Command1_clicked();
    void on_Command2_clicked();
    void on_Command3_clicked();
    void on_Command4_clicked();
    void on_Command5_clicked();
    void on_Command6_clicked();
    void on_Command7_clicked();
    void on_Text1_textChanged();

  private:
    void build_controls();
    /// The boxes into the form, and the form back into the boxes that differ.
    void to_form();
    void from_form();

    Shell& shell_;
    qt::WindowReporter& reporter_;
    std::unique_ptr<Clock> clock_;
    NewsConfig config_;
    NewsForm form_;
    QLineEdit *file_name_ = nullptr, *date_ = nullptr, *title_ = nullptr, *newspaper_ = nullptr,
              *byline_ = nullptr, *address_ = nullptr, *subhead_ = nullptr, *source_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QLabel* site_label_ = nullptr;
    QCheckBox *single_spaced_ = nullptr, *as_is_ = nullptr;
    QPushButton* show_source_ = nullptr;
};

}  // namespace lom
