#include "shell/publishrun.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/children.h"
#include "base/paths.h"
#include "base/process.h"
#include "base/reporter.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace lom {

namespace {

// One line the publisher writes for the desktop ("status TEXT", "message TEXT", "summary
// TEXT", "password WHO"), passed on; the answer to write back when it asked for one.
std::optional<std::string> relay(const std::string& line, Reporter& reporter, std::string& summary,
                                 const AskPassword& ask_password) {
    const std::size_t blank = line.find(' ');
    const std::string kind = line.substr(0, blank);
    const std::string text = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (kind == "status") {
        reporter.status(text);
    } else if (kind == "message") {
        reporter.message(nullptr, text);
    } else if (kind == "summary") {
        summary = text;
    } else if (kind == "password") {
        std::optional<std::string> answer;
        if (ask_password) answer = ask_password(text);
        return answer.value_or("") + "\n";
    }
    return std::nullopt;
}

}  // namespace

#ifdef _WIN32
std::string default_publisher() {
    const std::string self = program_path();
    if (self.empty()) return "lom-publish.exe";
    const std::filesystem::path dir = std::filesystem::path(wide_from_bytes(self)).parent_path();
    // Beside the program, as installed; in the build tree it is in cli/.
    for (const wchar_t* rel : {L"lom-publish.exe", L"..\\cli\\lom-publish.exe"}) {
        const std::filesystem::path p = (dir / rel).lexically_normal();
        std::error_code ec;
        if (std::filesystem::exists(p, ec)) return utf8_from_wide(p.native());
    }
    return utf8_from_wide((dir / L"lom-publish.exe").native());
}
#else
std::string default_publisher() {
    const std::string self = program_path();
    if (self.empty()) return "lom-publish";
    const std::filesystem::path dir = std::filesystem::path(self).parent_path();
    for (const char* rel : {"../libexec/lom/lom-publish", "lom-publish", "../cli/lom-publish"}) {
        const std::filesystem::path p = (dir / rel).lexically_normal();
        if (::access(p.c_str(), X_OK) == 0) return p.string();
    }
    return (dir / "../libexec/lom/lom-publish").lexically_normal().string();
}
#endif

bool run_publisher(const std::string& publisher, const std::string& site_dir,
                   const std::string& config_dir, Reporter& reporter,
                   const AskPassword& ask_password) {
    Children children;
    ChildOptions options;
    // The same configuration directory as the program's, whatever the environment says.
    options.environment = {{"LOM_HOME", config_dir}};
    // On Windows a console of its own, never shown, so that Escape can reach it as a Ctrl-C.
    options.hidden_console = true;
    std::string why;
    const std::optional<std::size_t> child =
        children.start({publisher, "publish", "--for-desktop", "--", site_dir}, options, &why);
    if (!child) {
        reporter.message(nullptr, "Cannot start " + publisher + ": " + why);
        return false;
    }
    std::string out_text, err_text, summary;
    bool interrupted = false, clean = false;
    const auto lines = [&](std::string& text, bool is_out) {
        for (std::size_t nl; (nl = text.find('\n')) != std::string::npos;) {
            std::string line = text.substr(0, nl);
            text.erase(0, nl + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!is_out) {
                if (!line.empty()) reporter.message(nullptr, line);
            } else if (const std::optional<std::string> reply =
                           relay(line, reporter, summary, ask_password)) {
                // A publisher that has gone says why at its end.
                children.write(*child, *reply);
            }
        }
    };
    while (children.running()) {
        // Short waits, so that the window stays alive and Escape is seen.
        for (ChildEvent& e : children.wait(std::chrono::milliseconds(50))) {
            switch (e.kind) {
                case ChildEvent::Kind::kOut:
                    out_text += e.bytes;
                    lines(out_text, true);
                    break;
                case ChildEvent::Kind::kErr:
                    err_text += e.bytes;
                    lines(err_text, false);
                    break;
                case ChildEvent::Kind::kEnded:
                    clean = e.clean;
                    break;
            }
        }
        reporter.pump();
        if (reporter.cancel_requested() && !interrupted) {
            interrupted = true;
            // The publisher ends after the file being sent; the sftp client has a group of
            // its own that this does not reach.
            children.interrupt(*child);
        }
    }
    reporter.status(summary);
    return clean;
}

}  // namespace lom
