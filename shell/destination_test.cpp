/*
 * Runs parse_destination and is_destination over tables of address texts: ones that must be read,
 * ones that must be refused with an exact message, and command lines that are no address at all.
 * No state passes from one case to the next, so rows can be added in any order.
 */
#include "shell/destination.h"

#include <gtest/gtest.h>

namespace lom {
namespace {

using S = Destination::Scheme;

struct Good {
    const char* text;
    S scheme;
    const char* user;
    const char* host;
    int port;
    const char* path;
};

TEST(Destination, ReadsAddresses) {
    // Port 0 stands for an address that names none. A trailing "/" is dropped from a path, yet a
    // bare "/" stays. For FTP and FTPS the "/" after the host only divides, so "/up" gives "up",
    // while "/%2Fvar" decodes to the absolute "/var".
    const Good cases[] = {
        {"sftp://web@example.org/srv/www/", S::kSftp, "web", "example.org", 0, "/srv/www"},
        {"sftp://alias/~/public_html", S::kSftp, "", "alias", 0, "public_html"},
        {"sftp://h:2222/~", S::kSftp, "", "h", 2222, ""},
        {"sftp://h/", S::kSftp, "", "h", 0, "/"},
        {"  ftps://u%40x@127.0.0.1:2121/up  ", S::kFtps, "u@x", "127.0.0.1", 2121, "up"},
        {"FTP://h/%2Fvar/my%20site", S::kFtp, "", "h", 0, "/var/my site"},
        {"ftp://[::1]:21", S::kFtp, "", "::1", 21, ""},
    };
    for (const Good& c : cases) {
        std::string why;
        const std::optional<Destination> d = parse_destination(c.text, &why);
        // A refusal must end the test here, because the lines below read through `d`.
        ASSERT_TRUE(d) << c.text << ": " << why;
        EXPECT_EQ(d->scheme, c.scheme) << c.text;
        EXPECT_EQ(d->user, c.user) << c.text;
        EXPECT_EQ(d->host, c.host) << c.text;
        EXPECT_EQ(d->port, c.port) << c.text;
        EXPECT_EQ(d->path, c.path) << c.text;
        EXPECT_TRUE(is_destination(c.text)) << c.text;
    }
}

TEST(Destination, ReadsTrustOptions) {
    const std::optional<Destination> d =
        parse_destination("ftps://h/up cacert=/etc/c.pem pin=sha256//AAAA", nullptr);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->address, "ftps://h/up");
    EXPECT_EQ(d->cacert, "/etc/c.pem");
    EXPECT_EQ(d->pin, "sha256//AAAA");
}

TEST(Destination, RefusesWhatCannotBeUsed) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"ftp://anonymous:x@127.0.0.1/up",
         "ftp://... holds a password; lom keeps none in its files: put it in ~/.netrc, or use an "
         "SSH key or agent, or let lom ask for it"},
        {"http://h/", "http://h/ is no sftp://, ftps:// or ftp:// address"},
        {"sftp:///x", "sftp:///x names no host"},
        {"sftp://-oProxyCommand=x/", "sftp://-oProxyCommand=x/ names no usable host"},
        {"sftp://-u@h/", "sftp://-u@h/ names no usable user"},
        {"ftp://h:99999/", "ftp://h:99999/ names no port"},
        {"ftp://h:/", "ftp://h:/ names no port"},
        {"ftp://h/a%0d%0aDELE%20x", "ftp://h/a%0d%0aDELE%20x names no usable path"},
        {"ftps://h/ key=1",
         "Unknown option key=1 after ftps://h/ (cacert=FILE or pin=sha256//KEY)"},
        {"sftp://h/ cacert=/c.pem", "cacert= and pin= belong to ftps:// addresses only"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(parse_destination(c.text, &why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
    EXPECT_FALSE(is_destination("lftp -f @@"));
    // An address further inside a command line does not count.
    EXPECT_FALSE(is_destination("put -O ftp://h/up @@"));
}

}  // namespace
}  // namespace lom
