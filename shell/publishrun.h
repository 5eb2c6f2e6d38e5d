// The desktop program's FTP button where the site's FTP list entry is an address: it runs the
// command line's publisher (lom-publish), its progress on the status line and its messages in
// the program's boxes, so that both publish through the same code.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace lom {

class Reporter;

/// Asked for the password of "USER@HOST" when the server wants one; nothing to give none.
using AskPassword = std::function<std::optional<std::string>(const std::string& who)>;

/// lom-publish where it is installed beside the running program, or in the build tree.
std::string default_publisher();

/// Publishes the site directory `site_dir` to its destination with `publisher`, the
/// configuration directory `config_dir` (ending with the separator). Pumps the reporter's
/// events while it runs; a cancel asked of the reporter ends the publish after the file being
/// sent. True when it ended without a failure; the summary goes to the status line.
bool run_publisher(const std::string& publisher, const std::string& site_dir,
                   const std::string& config_dir, Reporter& reporter,
                   const AskPassword& ask_password);

}  // namespace lom
