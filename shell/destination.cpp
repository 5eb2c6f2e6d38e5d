/*
 * Tells remote addresses from other command templates and takes an address apart. is_destination()
 * looks at the scheme alone; parse_destination() then splits off the address at the first blank,
 * takes scheme, user, host, port and path from it in turn, and reads the options behind it. The
 * first thing it can't accept ends the parse with a reason. Percent escapes are decoded only after
 * the address is split, so an escaped "@" or "/" can't move a boundary.
 */
#include "shell/destination.h"

#include <cctype>

namespace lom {

namespace {

// Only the text is lowered, so the prefix must be given in lower case.
bool iequals_prefix(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Returns a view into the argument's characters, which must outlive it.
std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// "%XX" decoded; false on a broken escape or a decoded control character, which no remote
/// name may hold (an FTP command ends at CR LF).
bool percent_decode(std::string_view in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '%') {
            // Both digits must be there: "%41" gives "A", while "%4" is refused.
            if (i + 2 >= in.size()) return false;
            const int hi = hex_value(in[i + 1]), lo = hex_value(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        // Tested after decoding, so "%0D" is refused just like a raw carriage return.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
        out += c;
    }
    return true;
}

struct SchemeName {
    std::string_view prefix;
    Destination::Scheme scheme;
};
// No prefix begins another, so the order of the rows doesn't matter.
constexpr SchemeName kSchemes[] = {{"sftp://", Destination::Scheme::kSftp},
                                   {"ftps://", Destination::Scheme::kFtps},
                                   {"ftp://", Destination::Scheme::kFtp}};

}  // namespace

bool is_destination(std::string_view command_template) {
    const std::string_view t = trim_blanks(command_template);
    for (const SchemeName& s : kSchemes) {
        if (iequals_prefix(t, s.prefix)) return true;
    }
    return false;
}

std::optional<Destination> parse_destination(std::string_view text, std::string* why) {
    // Writes the reason only on failure, and only if the caller passed a string for it.
    auto fail = [why](std::string reason) -> std::optional<Destination> {
        if (why != nullptr) *why = std::move(reason);
        return std::nullopt;
    };
    text = trim_blanks(text);
    std::size_t end = 0;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    const std::string_view url = text.substr(0, end);
    std::string_view rest = trim_blanks(text.substr(end));

    Destination d;
    d.address = std::string(url);
    std::string_view after;
    bool known = false;
    for (const SchemeName& s : kSchemes) {
        if (iequals_prefix(url, s.prefix)) {
            d.scheme = s.scheme;
            after = url.substr(s.prefix.size());
            known = true;
            break;
        }
    }
    if (!known) return fail(std::string(url) + " is no sftp://, ftps:// or ftp:// address");

    const std::size_t slash = after.find('/');
    std::string_view authority = after.substr(0, slash);
    const std::string_view raw_path = slash == std::string_view::npos ? "" : after.substr(slash);
    // The last "@" divides, so "a@b@host" has the user "a@b".
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view userinfo = authority.substr(0, at);
        // Looked for before decoding, so "%3A" can still put a colon into a user name. The message
        // quotes nothing past the scheme, to keep the password out of it.
        if (userinfo.find(':') != std::string_view::npos) {
            return fail(std::string(url.substr(0, url.find("://") + 3)) + "..." +
                        " holds a password; lom keeps none in its files: put it in ~/.netrc, "
                        "or use an SSH key or agent, or let lom ask for it");
        }
        if (!percent_decode(userinfo, d.user) || d.user.empty()) {
            return fail(std::string(url) + " names no usable user");
        }
        authority.remove_prefix(at + 1);
    }
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return fail(std::string(url) + " names no host");
        d.host = std::string(authority.substr(1, close - 1));
        const std::string_view tail = authority.substr(close + 1);
        if (!tail.empty()) {
            if (tail.front() != ':') return fail(std::string(url) + " names no host");
            port = tail.substr(1);
        }
    } else {
        const std::size_t colon = authority.find(':');
        d.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
    }
    if (d.host.empty()) return fail(std::string(url) + " names no host");
    // The host goes to ssh as one argument; it must not read as an option.
    if (d.host.front() == '-') return fail(std::string(url) + " names no usable host");
    // A colon gets this far only from a host in brackets, since otherwise the host ends at the
    // first one.
    for (char c : d.host) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' ||
              c == ':')) {
            return fail(std::string(url) + " names no usable host");
        }
    }
    // The name is already decoded, so "%2Dx" is refused as well as "-x".
    if (at != std::string_view::npos && d.user.front() == '-') {
        return fail(std::string(url) + " names no usable user");
    }
    if (!port.empty() || authority.find(':') != std::string_view::npos) {
        int value = 0;
        // Five digits reach 99999 at most, so the sum can't overflow before the range check.
        if (port.empty() || port.size() > 5) return fail(std::string(url) + " names no port");
        for (char c : port) {
            if (c < '0' || c > '9') return fail(std::string(url) + " names no port");
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535) return fail(std::string(url) + " names no port");
        d.port = value;
    }

    std::string path;
    if (!percent_decode(raw_path, path)) return fail(std::string(url) + " names no usable path");
    // For sftp the path is absolute unless it starts at "~": "/srv/www" stays, "/~/www" becomes
    // "www", and "/~" becomes empty. Decoding came first, so "/%7E" counts as "/~".
    if (d.scheme == Destination::Scheme::kSftp) {
        if (path == "/~") {
            path.clear();
        } else if (path.compare(0, 3, "/~/") == 0) {
            path.erase(0, 3);
        }
    } else if (!path.empty()) {
        // As in FTP addresses: the path is taken from the login folder; "%2F" makes it absolute.
        path.erase(0, 1);
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path == "/" && d.scheme != Destination::Scheme::kSftp) path.clear();
    d.path = std::move(path);

    // Options may come in any order, and a repeated one replaces the earlier. One without a value,
    // such as a bare "pin=", counts as unknown.
    while (!rest.empty()) {
        std::size_t e = 0;
        while (e < rest.size() && !std::isspace(static_cast<unsigned char>(rest[e]))) ++e;
        const std::string_view option = rest.substr(0, e);
        rest = trim_blanks(rest.substr(e));
        if (option.compare(0, 7, "cacert=") == 0 && option.size() > 7) {
            d.cacert = std::string(option.substr(7));
        } else if (option.compare(0, 4, "pin=") == 0 && option.size() > 4) {
            d.pin = std::string(option.substr(4));
        } else {
            return fail("Unknown option " + std::string(option) + " after " + std::string(url) +
                        " (cacert=FILE or pin=sha256//KEY)");
        }
    }
    if ((!d.cacert.empty() || !d.pin.empty()) && d.scheme != Destination::Scheme::kFtps) {
        return fail("cacert= and pin= belong to ftps:// addresses only");
    }
    return d;
}

}  // namespace lom
