// The one channel through which the core tells the user something: messages and progress.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace lom {

/// Where a line of a site file came from; `file` names the file as the build read it.
struct Origin {
    const std::string* file = nullptr;
    int line = 0;
};

/// How far a long run has come: page n of N of the pass, site k of K of a group batch (0 of
/// 0 outside a group).
struct Progress {
    int page = 0, pages = 0;
    int site = 0, sites = 0;
};

class Reporter {
  public:
    virtual ~Reporter() = default;
    /// A message for the user (a modal box in the desktop program); origin may be null.
    virtual void message(const Origin* origin, std::string_view text) = 0;
    /// Something to know that is no fault (how a folder is watched): not counted as a message,
    /// and left out where only problems are asked for.
    virtual void notice(std::string_view text) { (void)text; }
    /// The status line (Label2).
    virtual void status(std::string_view text) { (void)text; }
    /// The pass label (Label3).
    virtual void pass_label(std::string_view text) { (void)text; }
    /// The directory box (Text2); the text is already shortened.
    virtual void directory(std::string_view text) { (void)text; }
    /// Let pending window events run.
    virtual void pump() {}
    /// A page is about to be written, or a group member to be built.
    virtual void progress(const Progress& p) { (void)p; }

    /// True while a site operation runs; a front end refuses to start a second one then,
    /// since the pumped events of the first would run it under the first's state.
    virtual bool busy() const { return busy_; }
    virtual void set_busy(bool busy) { busy_ = busy; }
    /// Asks the running operation to end after the page or group member it is writing. Safe
    /// from a signal handler.
    virtual void request_cancel() { cancel_.store(true); }
    virtual bool cancel_requested() const { return cancel_.load(); }
    virtual void clear_cancel() { cancel_.store(false); }

  private:
    bool busy_ = false;
    std::atomic<bool> cancel_{false};
};

/// Keeps everything it is told; for tests and for front ends that show messages later.
class CollectingReporter : public Reporter {
  public:
    void message(const Origin* origin, std::string_view text) override;
    void notice(std::string_view text) override { notices.emplace_back(text); }
    void status(std::string_view text) override { status_ = std::string(text); }
    void pass_label(std::string_view text) override {
        pass_label_ = std::string(text);
        pass_labels.push_back(pass_label_);
    }
    void directory(std::string_view text) override { directory_ = std::string(text); }

    /// Messages as "FILE:LINE: text" where the origin is known, else the text alone.
    std::vector<std::string> messages;
    std::string status_, pass_label_, directory_;
    void progress(const Progress& p) override { progress_events.push_back(p); }

    std::vector<std::string> notices;
    /// Every pass label shown, in order.
    std::vector<std::string> pass_labels;
    std::vector<Progress> progress_events;
};

/// "FILE:LINE: " followed by the text, or the text alone when the origin is unknown.
std::string format_message(const Origin* origin, std::string_view text);

}  // namespace lom
