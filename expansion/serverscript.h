// Server-script directives: database, form and mail blocks for the server pages.
#pragma once

#include <string_view>

namespace lom {

struct RunState;

/// The "settings.ini" key of the address that mails are sent from when the sender is a
/// variable (a visitor's address goes into the reply address instead).
constexpr std::string_view kMailSenderKey = "mail.sender";

/// Step 8: a line beginning with a server-script directive becomes its generated block. A
/// directive whose argument lacks a field it needs is reported and stays as written.
void expand_server_directives(RunState& st);

}  // namespace lom
