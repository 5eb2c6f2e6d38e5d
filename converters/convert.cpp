/*
 * Turns a mode name into a ConvertMode, and a ConvertMode into either a window look or a converter
 * call. Two constant tables answer the lookups, and convert_text passes each converter just the
 * options it reads. A caller normally goes from the name to the mode and then to convert_text,
 * which hands back nothing when a conversion fails. Nothing is kept between calls.
 */
#include "converters/convert.h"

#include <array>

#include "base/reporter.h"
#include "converters/snippets.h"

namespace lom {

namespace {

// The size has to match the number of rows. A larger size would add rows with an empty name and
// the mode kHtml, and convert_mode("") would then find one.
constexpr std::array<ConvertModeName, 8> kModes = {{
    {"html", ConvertMode::kHtml},
    {"rs", ConvertMode::kRs},
    {"js", ConvertMode::kJs},
    {"getnames", ConvertMode::kGetNames},
    {"cleanquotes", ConvertMode::kCleanQuotes},
    {"news", ConvertMode::kNews},
    {"tabtopipe", ConvertMode::kTabToPipe},
    {"paragraphs", ConvertMode::kParagraphs},
}};

// The looks below hold spans over these arrays, which therefore need static storage. The strings
// are control names and must match those of the window's check boxes exactly.
constexpr std::string_view kAllBoxes[] = {"Check4", "Check1", "Check2", "Check6", "Check3"};
constexpr std::string_view kAllButSmartQuotes[] = {"Check1", "Check2", "Check6", "Check3"};
constexpr std::string_view kLinksAndSpacing[] = {"Check1", "Check2"};

// kHtml and kParagraphs have no row, which is how convert_mode_look comes to return null for them.
constexpr ConvertModeLook kLooks[] = {
    {ConvertMode::kRs, "Write to rs", "Write to rs", kAllBoxes, false},
    {ConvertMode::kJs, "Write to js", "Write to js", kLinksAndSpacing, false},
    {ConvertMode::kGetNames, "Extract Name fields", "Names extracted", kLinksAndSpacing, false},
    {ConvertMode::kCleanQuotes, "Clean Quotes, etc.", "Clean Quotes, etc.", kAllButSmartQuotes,
     false},
    {ConvertMode::kNews, "News Grabber", "News Grabber", kLinksAndSpacing, false},
    {ConvertMode::kTabToPipe, "Tabs to Pipes", "Tabs to Pipes", kLinksAndSpacing, true},
};

}  // namespace

// The pointer leads into the constant table, so it stays valid and the caller does not free it.
const ConvertModeLook* convert_mode_look(ConvertMode mode) {
    for (const ConvertModeLook& look : kLooks) {
        if (look.mode == mode) return &look;
    }
    return nullptr;
}

std::span<const ConvertModeName> convert_mode_names() { return kModes; }

// The comparison is exact and case counts: "html" is found, "HTML" is not.
std::optional<ConvertMode> convert_mode(std::string_view name) {
    for (const ConvertModeName& m : kModes) {
        if (m.name == name) return m.mode;
    }
    return std::nullopt;
}

std::optional<std::u32string> convert_text(ConvertMode mode, std::u32string_view text,
                                           const ConvertOptions& options, Reporter& reporter) {
    // Without a default label, compilers can warn here when a new mode has no case.
    switch (mode) {
        case ConvertMode::kHtml:
            return emailfixit(text, options.html);
        case ConvertMode::kRs:
            return rsdo(text);
        case ConvertMode::kJs:
            return jsdo(text);
        case ConvertMode::kGetNames:
            // The recipient is checked before any conversion, so a missing one gives a single
            // message and no partial text. Without a known settings file the message falls back to
            // plain "settings.ini".
            if (options.recipient.empty()) {
                std::string where = options.settings_file.empty() ? std::string("settings.ini")
                                                                  : options.settings_file;
                reporter.message(nullptr, "No recipient for the form mail: set " +
                                              std::string(kFormRecipientKey) + " in " + where);
                return std::nullopt;
            }
            return getnamesdo(text, options.recipient, reporter);
        case ConvertMode::kCleanQuotes:
            return cleanquotesdo(text, options.keep_smart_quotes);
        case ConvertMode::kNews:
            return newsgrabberdo(text, reporter);
        case ConvertMode::kTabToPipe:
            return tabtopipedo(text, options.prefix);
        case ConvertMode::kParagraphs:
            return wrapparagraphs(text);
    }
    // Reached only by a value that is none of the enumerators.
    return std::nullopt;
}

}  // namespace lom
