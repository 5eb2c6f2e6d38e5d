// lom-gui.exe's Reporter: messages in a modal box titled "lom" with one OK button, the status
// line, pass label and directory box of the main window, and message pumping while a command
// runs.
#pragma once

#include <windows.h>

#include <string>

#include "base/reporter.h"
#include "shell/pace.h"

namespace lom::win {

/// Where messages are shown; a test puts a recorder in place of the box.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    /// `text` is UTF-8.
    virtual void show(HWND parent, const std::string& text) = 0;
};

/// The modal box: title "lom", the text, one OK button, no icon.
class MessageBoxSink : public MessageSink {
  public:
    void show(HWND parent, const std::string& text) override;
};

/// "*sink" must remain live while this reporter is in use. Displays not set are skipped.
/// Progress comes at the screen's pace (PacedReporter).
class WindowReporter : public PacedReporter {
  public:
    explicit WindowReporter(MessageSink& sink) : sink_(sink) {}

    /// The window that owns the boxes; null for none.
    void set_parent(HWND parent) { parent_ = parent; }
    HWND parent() const { return parent_; }
    void set_displays(HWND status, HWND pass_label, HWND directory);

    void pass_label(std::string_view text) override;

  protected:
    void show_message(const Origin* origin, std::string_view text) override;
    void show_status(std::string_view text) override;
    void show_directory(std::string_view text) override;
    void process_events() override;

  private:
    MessageSink& sink_;
    HWND parent_ = nullptr;
    HWND status_ = nullptr, pass_label_ = nullptr, directory_ = nullptr;
};

/// The window owns the reporter's boxes while this lives (the command it runs for).
class BoxOwner {
  public:
    BoxOwner(WindowReporter& reporter, HWND window) : reporter_(reporter), old_(reporter.parent()) {
        reporter_.set_parent(window);
    }
    ~BoxOwner() { reporter_.set_parent(old_); }
    BoxOwner(const BoxOwner&) = delete;
    BoxOwner& operator=(const BoxOwner&) = delete;

  private:
    WindowReporter& reporter_;
    HWND old_;
};

}  // namespace lom::win
