// Mail and form blocks of the server pages: send a mail (CDONTS or CDO), read a posted form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lom {

/// The two mail objects the server may offer.
enum class MailObject { kCdonts, kCdo };

/// Subject|sender|recipient|message: a block that sends one mail; nothing when a field is
/// missing. A sender without "@" is a variable: the mail goes out from `default_sender` with
/// the variable as its reply address. Header values from variables lose CR and LF first.
std::optional<std::string> mailblock(MailObject object, std::string_view arg,
                                     std::string_view default_sender);
std::optional<std::string> sendemail(std::string_view arg, std::string_view default_sender);
std::optional<std::string> ssendemail(std::string_view arg, std::string_view default_sender);
/// True when the mail argument's sender is a variable, so that the default sender is written.
bool mail_uses_default_sender(std::string_view arg);

/// Field|...: reads the posted fields into variables of their names, with safe copies, a
/// summary in messageout and imempty set when all are empty.
std::string formread(std::string_view arg);

}  // namespace lom
