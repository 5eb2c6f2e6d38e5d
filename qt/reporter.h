// The desktop program's Reporter: messages in a modal box titled "lom" with one OK button, the
// status line, pass label and directory box of a window, and event pumping while a command runs.
#pragma once

#include <QPointer>
#include <QString>

#include "lom/session.h"
#include "shell/pace.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace lom::qt {

/// Where messages are shown; a test puts a recorder in place of the box.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void show(QWidget* parent, const QString& text) = 0;
};

/// The modal box: title "lom", the text as plain text, one OK button.
class MessageBoxSink : public MessageSink {
  public:
    void show(QWidget* parent, const QString& text) override;
};

/// "*sink" must remain live while this reporter is in use. Displays not set are skipped.
/// Progress comes at the screen's pace (PacedReporter).
class WindowReporter : public PacedReporter {
  public:
    explicit WindowReporter(MessageSink& sink) : sink_(sink) {}

    void set_parent(QWidget* parent) { parent_ = parent; }
    QWidget* parent() const { return parent_; }
    void set_displays(QLabel* status, QLabel* pass_label, QLineEdit* directory);

    void pass_label(std::string_view text) override;

  protected:
    void show_message(const Origin* origin, std::string_view text) override;
    void show_status(std::string_view text) override;
    void show_directory(std::string_view text) override;
    void process_events() override;

  private:
    MessageSink& sink_;
    QPointer<QWidget> parent_;
    QPointer<QLabel> status_, pass_label_;
    QPointer<QLineEdit> directory_;
};

/// Messages reported while it lives are shown over `window`; then over the window before.
class BoxOwner {
  public:
    BoxOwner(WindowReporter& reporter, QWidget* window)
        : reporter_(reporter), old_(reporter.parent()) {
        reporter_.set_parent(window);
    }
    ~BoxOwner() { reporter_.set_parent(old_); }
    BoxOwner(const BoxOwner&) = delete;
    BoxOwner& operator=(const BoxOwner&) = delete;

  private:
    WindowReporter& reporter_;
    QPointer<QWidget> old_;
};

}  // namespace lom::qt
