// FTP and FTPS (explicit TLS) through libcurl: one connection for the whole publish, each file
// sent under its temporary name and renamed over the old one (RNFR, RNTO) once whole.
#include <curl/curl.h>

#include <cstdio>
#include <cstring>

#include "base/config.h"
#include "publish/state.h"
#include "publish/transport.h"

namespace lom {

namespace {

// Owns a list of raw FTP commands. libcurl keeps only the pointer to the head, so the list must
// outlive the request that uses it.
struct CurlList {
    curl_slist* head = nullptr;
    ~CurlList() { curl_slist_free_all(head); }
    void add(const std::string& s) { head = curl_slist_append(head, s.c_str()); }
    void clear() {
        curl_slist_free_all(head);
        head = nullptr;
    }
};

// The state of one upload, passed to read_upload through libcurl. done counts the bytes handed to
// libcurl, which may run ahead of what the server has received; run opens and closes the file.
struct Reading {
    std::FILE* file = nullptr;
    std::uint64_t done = 0;
    TransferEvents* events = nullptr;
    std::size_t index = 0;
};

extern "C" size_t read_upload(char* buf, size_t size, size_t n, void* user) {
    Reading* r = static_cast<Reading*>(user);
    const size_t got = std::fread(buf, 1, size * n, r->file);
    // A return of 0 means end of file to libcurl, so a disk error has to abort explicitly or it
    // would look like the end of the data.
    if (got == 0 && std::ferror(r->file) != 0) return CURL_READFUNC_ABORT;
    r->done += got;
    if (r->events != nullptr) r->events->sending(r->index, r->done);
    return got;
}

/// The server's last answer, for the messages.
extern "C" int note_answer(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    // For FTP the incoming headers are the server's reply lines. Each one replaces the last, and
    // the data has no terminating zero, hence the explicit size.
    if (type == CURLINFO_HEADER_IN) {
        std::string* last = static_cast<std::string*>(user);
        last->assign(data, size);
        while (!last->empty() && (last->back() == '\n' || last->back() == '\r')) last->pop_back();
    }
    return 0;
}

// Splits after the last slash and keeps the slash with the folder: "a/b/c.htm" gives "a/b/" and
// "c.htm". url_of then yields an address that ends in a slash, which libcurl takes as a folder.
// Without a slash the folder is empty.
std::string split_dir(const std::string& remote, std::string* name) {
    const std::size_t slash = remote.rfind('/');
    if (slash == std::string::npos) {
        *name = remote;
        return {};
    }
    *name = remote.substr(slash + 1);
    return remote.substr(0, slash + 1);
}

// Holds one libcurl handle for its whole life, so that requests can share a connection. Each
// request goes in the same order: common() clears and sets the shared options, the caller adds its
// own, then the request is performed.
class FtpTransport : public Transport {
  public:
    FtpTransport(const Destination& d, std::function<std::string()> ask)
        : d_(d), ask_(std::move(ask)) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        curl_ = curl_easy_init();
    }
    // The handle goes before the global state it depends on, and before the members whose
    // addresses libcurl was given.
    ~FtpTransport() override {
        if (curl_ != nullptr) curl_easy_cleanup(curl_);
        curl_global_cleanup();
    }

    bool run(const std::vector<Upload>& uploads, const std::vector<std::string>& removals,
             TransferEvents& events, std::string* failure) override;

  private:
    void common();
    std::string url_of(const std::string& remote) const;
    /// One request; on a refused login it asks for the password once and tries again.
    CURLcode perform();
    std::string answer(CURLcode rc) const;

    Destination d_;
    std::function<std::string()> ask_;
    CURL* curl_ = nullptr;
    // libcurl writes into this buffer and, through note_answer, into last_answer_; answer() reads
    // both to word a failure.
    char error_[CURL_ERROR_SIZE] = {};
    std::string last_answer_;
    std::string password_;
    std::string netrc_;
    // Stays set once the prompt has been used, so one publish asks at most once; common() then
    // gives the typed password to later requests.
    bool asked_ = false;
};

std::string FtpTransport::url_of(const std::string& remote) const {
    // FTPS keeps this scheme too: explicit TLS starts on the plain FTP port and common() asks for
    // the upgrade.
    std::string url = "ftp://";
    // The user in the address, not as an option: only so does libcurl look up that user's
    // password in ~/.netrc.
    if (!d_.user.empty()) {
        char* u = curl_easy_escape(curl_, d_.user.data(), static_cast<int>(d_.user.size()));
        url += u;
        url += "@";
        curl_free(u);
    }
    // A colon in the host marks an IPv6 address, whose brackets keep it apart from the port. Port
    // 0 means the default and is left out.
    url += d_.host.find(':') != std::string::npos ? "[" + d_.host + "]" : d_.host;
    if (d_.port != 0) url += ":" + std::to_string(d_.port);
    url += "/";
    std::string path = remote;
    // An absolute path is "%2F" first, as FTP addresses have it.
    if (!path.empty() && path.front() == '/') {
        url += "%2F";
        path.erase(0, 1);
    }
    std::size_t pos = 0;
    // Each segment is escaped alone so that its slashes stay separators: "/www/a b.htm" becomes
    // "%2Fwww/a%20b.htm". Without the leading "%2F" the path would start at the login folder. The
    // <= lets the empty segment after a final slash through, and ends the loop once pos is past
    // the end.
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        char* e = curl_easy_escape(curl_, path.data() + pos, static_cast<int>(slash - pos));
        url += e;
        curl_free(e);
        if (slash < path.size()) url += "/";
        pos = slash + 1;
    }
    return url;
}

void FtpTransport::common() {
    // Drops the previous request's options, among them pointers to its command list and Reading,
    // but keeps the open connection. Everything a request needs must therefore be set again after
    // this call.
    curl_easy_reset(curl_);
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error_);
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    // libcurl calls the debug function only in verbose mode, so the server's answers depend on
    // this line.
    curl_easy_setopt(curl_, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl_, CURLOPT_DEBUGFUNCTION, note_answer);
    curl_easy_setopt(curl_, CURLOPT_DEBUGDATA, &last_answer_);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that stops answering ends the publish rather than hanging it.
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Less than one byte per second for 60 seconds counts as stopped.
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl_, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    // The password comes from ~/.netrc when it holds the host, else from the prompt.
    curl_easy_setopt(curl_, CURLOPT_NETRC, long(CURL_NETRC_OPTIONAL));
#ifdef _WIN32
    // %USERPROFILE%\_netrc, where Windows' FTP clients keep it; libcurl would look in %HOME%
    // first, which a Unix-like shell may set to a folder of its own.
    if (const auto profile = environment_variable("USERPROFILE")) {
        netrc_ = *profile + "\\_netrc";
        curl_easy_setopt(curl_, CURLOPT_NETRC_FILE, netrc_.c_str());
    }
#endif
    if (asked_) curl_easy_setopt(curl_, CURLOPT_PASSWORD, password_.c_str());
    if (d_.scheme == Destination::Scheme::kFtps) {
        // Demands TLS for both control and data connections; a server without it fails the request
        // instead of getting the files in plain text.
        curl_easy_setopt(curl_, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        if (!d_.cacert.empty()) curl_easy_setopt(curl_, CURLOPT_CAINFO, d_.cacert.c_str());
        if (!d_.pin.empty()) {
            // The named key is the trust: a self-signed certificate carries no chain.
            curl_easy_setopt(curl_, CURLOPT_PINNEDPUBLICKEY, d_.pin.c_str());
            // With a certificate file named as well, the chain and host checks stay on and the key
            // must match in addition.
            if (d_.cacert.empty()) {
                curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 0L);
                curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 0L);
            }
        }
    }
}

CURLcode FtpTransport::perform() {
    error_[0] = '\0';
    last_answer_.clear();
    CURLcode rc = curl_easy_perform(curl_);
    // Only a refused login leads to the prompt, and only if a prompt was supplied. An empty reply
    // leaves the refusal as the result.
    if (rc == CURLE_LOGIN_DENIED && !asked_ && ask_) {
        asked_ = true;
        password_ = ask_();
        if (!password_.empty()) {
            curl_easy_setopt(curl_, CURLOPT_PASSWORD, password_.c_str());
            error_[0] = '\0';
            last_answer_.clear();
            // Login comes before any file data, so an upload's file is still at its start for this
            // second try.
            rc = curl_easy_perform(curl_);
        }
    }
    return rc;
}

// Prefers libcurl's detailed text and falls back to the general one for the code. Both buffers
// belong to the latest request, so this must be called before another one runs.
std::string FtpTransport::answer(CURLcode rc) const {
    std::string a = error_[0] != '\0' ? error_ : curl_easy_strerror(rc);
    if (rc == CURLE_PEER_FAILED_VERIFICATION || rc == CURLE_SSL_CACERT_BADFILE) {
        a += "; the server's certificate is not trusted: name its certificate file (cacert=FILE) "
             "or its key (pin=sha256//KEY) after the address if it is the server's own";
    } else if (rc == CURLE_USE_SSL_FAILED) {
        a += "; the server offers no TLS: use an ftp:// address to send unencrypted";
    }
    if (!last_answer_.empty() && rc != CURLE_PEER_FAILED_VERIFICATION) {
        a += " (the server said: " + last_answer_ + ")";
    }
    return a;
}

// Sends the uploads in order, then does the removals, so nothing is removed until every new file
// is in place. A requested stop also returns true; the sent and removed events tell how far the
// run got. On false, failure holds the message.
bool FtpTransport::run(const std::vector<Upload>& uploads, const std::vector<std::string>& removals,
                       TransferEvents& events, std::string* failure) {
    if (curl_ == nullptr) {
        *failure = "Cannot start libcurl";
        return false;
    }
    const std::string& where = d_.address;
    for (std::size_t i = 0; i < uploads.size(); ++i) {
        // Asked between files only, so a file already begun is finished and renamed first.
        if (events.stop()) return true;
        const Upload& u = uploads[i];
        std::string name;
        split_dir(u.remote, &name);
        // The rename and the cleanup use the bare temporary name in the target's folder, so
        // temporary_remote must keep the file in that folder.
        const std::string tmp = temporary_remote(u.remote);
        std::string tmp_name;
        split_dir(tmp, &tmp_name);
        Reading r;
        r.file = open_file(u.local, "rb");
        if (r.file == nullptr) {
            *failure = "Cannot read " + u.local + ": " + std::strerror(errno);
            return false;
        }
        r.events = &events;
        r.index = i;
        events.starting(i);
        common();
        CurlList post;
        // After the upload the connection stands in the file's folder.
        post.add("RNFR " + tmp_name);
        post.add("RNTO " + name);
        curl_easy_setopt(curl_, CURLOPT_URL, url_of(tmp).c_str());
        curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl_, CURLOPT_READFUNCTION, read_upload);
        curl_easy_setopt(curl_, CURLOPT_READDATA, &r);
        curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(u.size));
        // libcurl sends these commands only after a complete upload, so a broken transfer leaves
        // the old file as it was.
        curl_easy_setopt(curl_, CURLOPT_POSTQUOTE, post.head);
        CURLcode rc = perform();
        std::fclose(r.file);
        // The upload itself succeeded and only a command was refused, so the next request sends
        // commands alone, without the file.
        if (rc == CURLE_QUOTE_ERROR) {
            // A server that renames onto no existing name: the old file goes just before.
            std::string dir_name;
            const std::string dir = split_dir(u.remote, &dir_name);
            common();
            CurlList again;
            again.add("DELE " + name);
            again.add("RNFR " + tmp_name);
            again.add("RNTO " + name);
            curl_easy_setopt(curl_, CURLOPT_URL, url_of(dir).c_str());
            // No body means no folder listing: the request only enters the folder and runs its
            // commands there.
            curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
            curl_easy_setopt(curl_, CURLOPT_POSTQUOTE, again.head);
            rc = perform();
        }
        if (rc != CURLE_OK) {
            // Worded now, because the cleanup request below overwrites the error text and the
            // server's last answer.
            const std::string said = answer(rc);
            // Where the connection still stands, the temporary file goes; else it is named.
            std::string dir_name;
            const std::string dir = split_dir(u.remote, &dir_name);
            common();
            CurlList clean;
            clean.add("DELE " + tmp_name);
            curl_easy_setopt(curl_, CURLOPT_URL, url_of(dir).c_str());
            curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
            curl_easy_setopt(curl_, CURLOPT_POSTQUOTE, clean.head);
            // Replaces the 30 seconds from common(), so that a dead server does not hold up the
            // error message for long.
            curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, 5L);
            // Calls libcurl directly, not perform(), so cleaning up cannot open a password prompt.
            // After a refused login it is not tried.
            const bool cleaned = rc != CURLE_LOGIN_DENIED && curl_easy_perform(curl_) == CURLE_OK;
            *failure = "Cannot send " + u.local + " to " + where + ": " + said;
            // The excluded codes mean that no login or connection came about to upload through, so
            // a warning about a leftover file would mislead.
            if (!cleaned && rc != CURLE_LOGIN_DENIED && rc != CURLE_COULDNT_CONNECT &&
                rc != CURLE_PEER_FAILED_VERIFICATION && rc != CURLE_USE_SSL_FAILED) {
                *failure += " (its temporary file " + tmp +
                            " may remain on the server; the next publish replaces it)";
            }
            return false;
        }
        events.sent(i);
    }
    // The last chance to stop; once the removals begin they run to the end or to the first
    // failure.
    if (events.stop()) return true;
    for (std::size_t j = 0; j < removals.size(); ++j) {
        std::string name;
        const std::string dir = split_dir(removals[j], &name);
        common();
        CurlList post;
        post.add("DELE " + name);
        curl_easy_setopt(curl_, CURLOPT_URL, url_of(dir).c_str());
        curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(curl_, CURLOPT_POSTQUOTE, post.head);
        // When there was nothing to upload, this is the first request and may be the one that asks
        // for the password.
        const CURLcode rc = perform();
        if (rc != CURLE_OK) {
            *failure = "Cannot remove " + removals[j] + " from " + where + ": " + answer(rc);
            // Removals before this one stay done and have already been reported.
            return false;
        }
        events.removed(j);
    }
    return true;
}

}  // namespace

// Makes no connection yet; the first request in run does. The destination is copied, so the
// caller's may go away.
std::unique_ptr<Transport> make_ftp_transport(const Destination& d,
                                              std::function<std::string()> ask_password) {
    return std::make_unique<FtpTransport>(d, std::move(ask_password));
}

}  // namespace lom
