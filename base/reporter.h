// The one channel through which the core tells the user something: messages and progress.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lom {

/// Where a line of a site file came from; `file` names the file as the build read it.
struct Origin {
    const std::string* file = nullptr;
    int line = 0;
};

class Reporter {
public:
    virtual ~Reporter() = default;
    /// A message for the user (a modal box in the desktop program); origin may be null.
    virtual void message(const Origin* origin, std::string_view text) = 0;
    /// The status line (Label2).
    virtual void status(std::string_view text) { (void)text; }
    /// The pass label (Label3).
    virtual void pass_label(std::string_view text) { (void)text; }
    /// The directory box (Text2); the text is already shortened.
    virtual void directory(std::string_view text) { (void)text; }
    /// Let pending window events run.
    virtual void pump() {}
};

/// Keeps everything it is told; for tests and for front ends that show messages later.
class CollectingReporter : public Reporter {
public:
    void message(const Origin* origin, std::string_view text) override;
    void status(std::string_view text) override { status_ = std::string(text); }
    void pass_label(std::string_view text) override {
        pass_label_ = std::string(text);
        pass_labels.push_back(pass_label_);
    }
    void directory(std::string_view text) override { directory_ = std::string(text); }

    /// Messages as "FILE:LINE: text" where the origin is known, else the text alone.
    std::vector<std::string> messages;
    std::string status_, pass_label_, directory_;
    /// Every pass label shown, in order.
    std::vector<std::string> pass_labels;
};

/// "FILE:LINE: " followed by the text, or the text alone when the origin is unknown.
std::string format_message(const Origin* origin, std::string_view text);

}  // namespace lom
