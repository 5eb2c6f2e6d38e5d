// Server-script directives: database, form and mail blocks for the server pages.
#pragma once

#include <string>
#include <string_view>

namespace lom {

struct LineContext;

/// The "settings.ini" key of the address that mails are sent from when the sender is a
/// variable (a visitor's address goes into the reply address instead).
constexpr std::string_view kMailSenderKey = "mail.sender";

/// A line beginning with a server-script directive becomes its generated block; this comes
/// after the pairs and snippets and before the link macros. A directive whose argument lacks
/// a field it needs is reported and stays as written.
void expand_server_directives(std::string& line, LineContext& cx);

}  // namespace lom
