#include "expansion/serverscript.h"

#include <optional>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/text.h"
#include "expansion/expandline.h"
#include "expansion/linecontext.h"
#include "expansion/serverdb.h"
#include "expansion/servermail.h"

namespace lom {

namespace {

enum class Directive {
    kShowdb,
    kOpendb,
    kSendemail,
    kSsendemail,
    kFormread,
    kDbinsert,
    kDbupdate,
    kKillrecord,
    kFixquotes
};

struct DirectiveRow {
    std::string_view prefix;
    Directive directive;
    /// What the argument needs, for the message when it lacks it; empty when anything goes.
    std::string_view needs;
};

constexpr std::string_view kMailNeeds =
    "needs subject, sender, recipient and message, separated by \"|\", in: ";

// The order of the tests is part of the macro language.
constexpr DirectiveRow kDirectives[] = {
    {"@SHOWDB:", Directive::kShowdb,
     "needs the database path and the table, separated by \"|\", in: "},
    {"@OPENDB:", Directive::kOpendb, ""},
    {"@SENDEMAIL:", Directive::kSendemail, kMailNeeds},
    {"@SSENDEMAIL:", Directive::kSsendemail, kMailNeeds},
    {"@FORMREAD:", Directive::kFormread, ""},
    {"@DBINSERT:", Directive::kDbinsert,
     "needs the table and one or more fields, separated by \"|\", none of them empty, in: "},
    {"@DBUPDATE:", Directive::kDbupdate,
     "needs the table, the key field and one or more fields to set, separated by \"|\", none "
     "of them empty, in: "},
    {"@KILLRECORD:", Directive::kKillrecord,
     "needs the table and a field, separated by \"|\", neither of them empty, in: "},
    {"@FIXQUOTES:", Directive::kFixquotes, ""},
};

std::string default_sender(LineContext& cx, std::string_view arg) {
    std::optional<std::string> sender;
    if (cx.env.settings != nullptr) sender = cx.env.settings->get(kMailSenderKey);
    if (sender) return *sender;
    if (mail_uses_default_sender(arg)) {
        reportonce(cx,
                   "The setting " + std::string(kMailSenderKey) + " is not set in settings.ini");
    }
    return {};
}

/// The directive's block; nothing when its argument does not do, and then, when a name in it is
/// at fault, `*flaw` says which.
std::optional<std::string> generate(LineContext& cx, Directive d, std::string_view arg,
                                    std::string* flaw) {
    switch (d) {
        case Directive::kShowdb:
            return showdb(arg, flaw);
        case Directive::kOpendb:
            return opendb(arg);
        case Directive::kSendemail:
        case Directive::kSsendemail: {
            const MailObject object =
                d == Directive::kSendemail ? MailObject::kCdonts : MailObject::kCdo;
            // A short argument is reported as such, not as a missing sender.
            if (split(arg, '|').size() < 4) return std::nullopt;
            return mailblock(object, arg, default_sender(cx, arg));
        }
        case Directive::kFormread:
            return formread(arg);
        case Directive::kDbinsert:
            return dbinsert(arg, flaw);
        case Directive::kDbupdate:
            return dbupdate(arg, flaw);
        case Directive::kKillrecord:
            return killrecord(arg, flaw);
        case Directive::kFixquotes:
            return fixquotes(arg);
    }
    return std::nullopt;
}

}  // namespace

void expand_server_directives(std::string& line, LineContext& cx) {
    // Every directive begins with "@"; most lines are done with this one test.
    if (line.empty() || line[0] != '@') return;
    for (const DirectiveRow& row : kDirectives) {
        if (!starts_with_ci(line, row.prefix)) continue;
        const std::string arg(trim(std::string_view(line).substr(row.prefix.size())));
        std::string flaw;
        std::optional<std::string> block = generate(cx, row.directive, arg, &flaw);
        if (block) {
            line = std::move(*block);
        } else {
            reportonce(cx, std::string(row.prefix) + " " +
                               (flaw.empty() ? std::string(row.needs) : flaw + ", in: ") + line);
        }
    }
}

}  // namespace lom
