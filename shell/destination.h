// A destination of the built-in publisher: an FTP list entry whose command template is an
// address ("sftp://", "ftps://", "ftp://") in place of an outside client's command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lom {

struct Destination {
    enum class Scheme { kSftp, kFtps, kFtp };
    Scheme scheme = Scheme::kSftp;
    std::string user;  ///< empty: the SSH configuration's, or the netrc's, or anonymous FTP
    std::string host;
    int port = 0;  ///< 0: the scheme's own (or the SSH configuration's)
    /// The remote folder, without a trailing "/": absolute ("/srv/www"), or relative to the
    /// login folder (an address path beginning "/~/", and every FTP path, as FTP has it).
    std::string path;
    /// A certificate file that the FTPS server's certificate must chain to, and the server's
    /// public key pin ("sha256//BASE64"): the ways to trust a self-signed certificate.
    std::string cacert, pin;

    /// The address as written, without its options: what the state file keys on and the
    /// messages name.
    std::string address;
};

/// True when the command template is an address for the built-in publisher; the FTP button
/// then publishes rather than starting the outside client.
bool is_destination(std::string_view command_template);

/// Reads "SCHEME://[USER@]HOST[:PORT][/PATH] [cacert=FILE] [pin=sha256//KEY]". Empty, with
/// `*why` set, when the text is no usable address: another scheme, no host, a password in
/// it (passwords stay out of lom's files), an unknown option.
std::optional<Destination> parse_destination(std::string_view text, std::string* why);

}  // namespace lom
