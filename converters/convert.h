// One entry for every text converter: pick the mode by name, set its check boxes, convert.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "converters/emailfix.h"

namespace lom {

class Reporter;

enum class ConvertMode { kHtml, kRs, kJs, kGetNames, kCleanQuotes, kNews, kTabToPipe, kParagraphs };

struct ConvertModeName {
    std::string_view name;
    ConvertMode mode;
};

/// html, rs, js, getnames, cleanquotes, news, tabtopipe, paragraphs.
std::span<const ConvertModeName> convert_mode_names();
std::optional<ConvertMode> convert_mode(std::string_view name);

/// How the converter window shows a mode that a Utils menu entry opens it in.
struct ConvertModeLook {
    ConvertMode mode;
    std::string_view caption;                 ///< the window's
    std::string_view label;                   ///< the mode label's
    std::span<const std::string_view> hides;  ///< the check boxes it hides, by control name
    bool shows_prefix = false;                ///< the prefix box "Text1"
};

/// The look of rs, js, getnames, cleanquotes, news and tabtopipe; nullptr for the others,
/// which change nothing of the window.
const ConvertModeLook* convert_mode_look(ConvertMode mode);

/// The converter window's caption after a conversion or "Exit".
inline constexpr std::string_view kConvertDoneCaption = "Prepare for Web Use";

/// The settings key of the address the form-mail block of getnames sends to.
inline constexpr std::string_view kFormRecipientKey = "form_recipient";

struct ConvertOptions {
    EmailFixOptions html;            ///< read by html
    bool keep_smart_quotes = false;  ///< read by cleanquotes
    std::u32string prefix = U"!!1";  ///< read by tabtopipe: the snippet each row calls
    std::u32string recipient;        ///< read by getnames; empty when not set
    std::string settings_file;       ///< where the recipient is set, named when it is missing
};

/// Converts `text` (CR LF line ends, see converter_input). Nothing when the text cannot be
/// converted; that has then been reported, and the caller leaves its input as it was.
std::optional<std::u32string> convert_text(ConvertMode mode, std::u32string_view text,
                                           const ConvertOptions& options, Reporter& reporter);

}  // namespace lom
