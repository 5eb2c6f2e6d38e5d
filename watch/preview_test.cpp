#include "watch/preview.h"

#include <gtest/gtest.h>
#include <httplib.h>
#ifdef _WIN32
#include <process.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

#include "base/paths.h"
#include "watch/previewconnections.h"
#include "watch/previewsocket.h"

namespace lom {
namespace {

namespace fs = std::filesystem;

std::string pid() {
#ifdef _WIN32
    return std::to_string(::_getpid());
#else
    return std::to_string(::getpid());
#endif
}

/// A directory as the programs give it to the preview: a full path, its separator at the end.
std::string dir_text(const fs::path& p) { return with_trailing_sep(p.string()); }

/// Makes a symbolic link; false where the system lets this user make none (Windows without
/// the right to), and the cases that need one are left out.
bool make_link(const fs::path& target, const fs::path& link) {
    std::error_code ec;
    if (fs::is_directory(target)) {
        fs::create_directory_symlink(target, link, ec);
    } else {
        fs::create_symlink(target, link, ec);
    }
    return !ec;
}

/// A connection to the preview on the loopback; none when it cannot be made.
PreviewSocket connect_to(int port) {
    const PreviewSocket s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close_socket(s);
        return INVALID_SOCKET;
    }
    return s;
}

/// poll() for POLLIN on one socket, as the system has it.
int poll_in(PreviewSocket s, int ms) {
    pollfd p{s, POLLIN, 0};
#ifdef _WIN32
    return ::WSAPoll(&p, 1, ms);
#else
    return ::poll(&p, 1, ms);
#endif
}

void send_all(PreviewSocket s, const std::string& text) {
    (void)!send_some(s, text.data(), text.size());
}

// The stream is a temporary, closed at the end of its statement, so the bytes are written out when
// this returns. Binary mode keeps them unchanged.
void put(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

/// The reload script as served after build number `generation`.
std::string script(int generation) {
    const std::string n = std::to_string(generation);
    // The text is written out here and not taken from inject_reload(), so a change to the script
    // there has to be made here as well. The number stands in it twice: for the shared worker's
    // comparison and in the address of the page's own stream.
    return "<script>(function () { var since = " + n +
           "; function reload() { location.reload(); } if (window.SharedWorker) { new "
           "SharedWorker(\"/_lom/reload.js\").port.onmessage = function (e) { if (e.data !== "
           "since) reload(); }; } else { new EventSource(\"/_lom/events?since=" +
           n + "\").addEventListener(\"reload\", reload); } })();</script>\r\n";
}
// The 7 has to match the generation that the direct calls below pass to preview_answer() and
// inject_reload().
const std::string kScript = script(7);

/// An output directory with a server-page directory beside it and a secret outside both.
class PreviewSite : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("lom-preview-" + pid());
        fs::remove_all(dir_);
        put(dir_ / "web/index.htm", "<html><body>home</body></html>");
        put(dir_ / "web/pic.gif", "GIF89a</body>");
        put(dir_ / "web/sub/index.htm", "<p>sub");
        put(dir_ / "web/my page.htm", "<p>blank");
        put(dir_ / "asp/form.asp", "<% x %><body></body>");
        put(dir_ / "secret.txt", "secret");
        links_ = make_link(dir_ / "secret.txt", dir_ / "web/link-out.txt") &&
                 make_link(dir_, dir_ / "web/dir-out") &&
                 make_link("index.htm", dir_ / "web/alias.htm");
        dirs_.primary = dir_text(dir_ / "web");
        dirs_.asp = dir_text(dir_ / "asp");
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    PreviewDirs dirs_;
    bool links_ = false;
};

TEST_F(PreviewSite, AnswersFilesBelowTheDirectoriesOnly) {
    struct Case {
        const char* target;
        int status;
        std::string content_type, body;
    };
    const std::string home = "<html><body>home" + kScript + "</body></html>";
    const Case cases[] = {
        {"/", 200, "text/html", home},
        {"/index.htm", 200, "text/html", home},
        {"/index.htm?x=1", 200, "text/html", home},
        {"/alias.htm", 200, "text/html", home},
        {"/pic.gif", 200, "image/gif", "GIF89a</body>"},
        {"/sub/", 200, "text/html", "<p>sub" + kScript},
        {"/my%20page.htm", 200, "text/html", "<p>blank" + kScript},
        {"/_lom/asp/form.asp", 200, "text/plain", "<% x %><body></body>"},
        {"/_lom/reload.js", 200, "text/javascript", reload_worker()},
        {"/missing.htm", 404, "text/plain", "Not found\n"},
        {"/../secret.txt", 404, "text/plain", "Not found\n"},
        {"/sub/../../secret.txt", 404, "text/plain", "Not found\n"},
        {"/sub/../index.htm", 404, "text/plain", "Not found\n"},
        {"/%2e%2e/secret.txt", 404, "text/plain", "Not found\n"},
        {"/..%2fsecret.txt", 404, "text/plain", "Not found\n"},
        {"/sub%2Findex.htm", 404, "text/plain", "Not found\n"},
        {"/..%5csecret.txt", 404, "text/plain", "Not found\n"},
        {"/..\\secret.txt", 404, "text/plain", "Not found\n"},
        {"/index.htm%00", 404, "text/plain", "Not found\n"},
        {"/index.htm%", 404, "text/plain", "Not found\n"},
        {"/link-out.txt", 404, "text/plain", "Not found\n"},
        {"/dir-out/secret.txt", 404, "text/plain", "Not found\n"},
        {"/_lom/asp/../web/index.htm", 404, "text/plain", "Not found\n"},
        {"/_lom/asp/../../secret.txt", 404, "text/plain", "Not found\n"},
        {"/_lom/other", 404, "text/plain", "Not found\n"},
        {"secret.txt", 404, "text/plain", "Not found\n"},
    };
    for (const Case& c : cases) {
        if (!links_ && std::string_view(c.target) == "/alias.htm") continue;
        const PreviewReply r = preview_answer(dirs_, c.target, 7);
        EXPECT_EQ(r.status, c.status) << c.target;
        EXPECT_EQ(r.content_type, c.content_type) << c.target;
        EXPECT_EQ(r.body, c.body) << c.target;
        EXPECT_EQ(r.location, "") << c.target;
    }
}

TEST_F(PreviewSite, DirectoryWithoutItsSlashIsRedirected) {
    EXPECT_EQ(preview_answer(dirs_, "/sub", 0).location, "/sub/");
    EXPECT_EQ(preview_answer(dirs_, "/sub", 0).status, 301);
    // A leading "//" would make the address another host's.
    EXPECT_EQ(preview_answer(dirs_, "//sub", 0).location, "/sub/");
}

/// A site whose pages reach pictures beside their output directory with "../", as the
/// example's do, and a picture outside the site that a link reaches as well.
class SiteWithPicturesBeside : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("lom-preview-beside-" + pid());
        fs::remove_all(dir_);
        const fs::path site = dir_ / "site";
        put(site / "www/media.htm",
            "<a href=\"index.htm\" onMouseOver=\"document.home.src='../images/home-on.gif'\">"
            "<img name=\"home\" src=\"../images/home.gif\"></a><a href=\"../_html.txt\">"
            "list</a><img src=\"../images/link.gif\"><img src=\"../images/my%20pic.gif\">"
            "<img src=\"../images/gone.gif\">");
        put(site / "www/garden/plants.htm",
            "<img src=\"../../images/zbar.gif\"><img src=\"../../../outside.gif\">"
            "<img src=\"..\\..\\images\\back.gif\">");
        put(site / "www/index.htm", "home");
        for (const char* f :
             {"home.gif", "home-on.gif", "zbar.gif", "back.gif", "my pic.gif", "unlinked.gif"}) {
            put(site / "images" / f, std::string("GIF89a ") + f);
        }
        put(site / "_html.txt", "@FILE = media\r\n");
        put(site / "_template.txt", "<!--BODY HERE-->\r\n");
        put(dir_ / "outside.gif", "GIF89a outside");
        make_link(dir_ / "outside.gif", site / "images/link.gif");
        dirs_ = PreviewDirs(dir_text(site / "www"), "", dir_text(site));
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    PreviewDirs dirs_;
};

TEST_F(SiteWithPicturesBeside, ServesWhatThePagesLinksReachInsideTheSiteOnly) {
    const LinkedFiles linked = linked_files(dirs_);
    struct Case {
        const char* target;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"/images/home.gif", 200, "GIF89a home.gif"},
        {"/images/home-on.gif", 200, "GIF89a home-on.gif"},
        {"/images/zbar.gif", 200, "GIF89a zbar.gif"},
        {"/images/back.gif", 200, "GIF89a back.gif"},
        {"/images/my%20pic.gif", 200, "GIF89a my pic.gif"},
        {"/_html.txt", 200, "@FILE = media\r\n"},
        // No page links these.
        {"/images/unlinked.gif", 404, "Not found\n"},
        {"/_template.txt", 404, "Not found\n"},
        {"/images/gone.gif", 404, "Not found\n"},
        // The check finds these, but they lie outside the site.
        {"/outside.gif", 404, "Not found\n"},
        {"/images/link.gif", 404, "Not found\n"},
        {"/../images/home.gif", 404, "Not found\n"},
        {"/%2e%2e/images/home.gif", 404, "Not found\n"},
        {"/_lom/asp/../images/home.gif", 404, "Not found\n"},
    };
    for (const Case& c : cases) {
        const PreviewReply r = preview_answer(dirs_, c.target, 0, &linked);
        EXPECT_EQ(r.status, c.status) << c.target;
        EXPECT_EQ(r.body, c.body) << c.target;
    }
    // The pages are read only for a path that a file above the output directory has.
    for (const auto& [target, may] : {std::pair{"/images/home.gif", true},
                                      {"/images/unlinked.gif", true},
                                      {"/favicon.ico", false},
                                      {"/site/images/home.gif", false},
                                      {"/../images/home.gif", false}}) {
        EXPECT_EQ(may_be_linked(dirs_, target), may) << target;
    }
    // A file swapped for a link out after the pages were read is not followed.
    fs::remove(dir_ / "site/images/home.gif");
    make_link(dir_ / "outside.gif", dir_ / "site/images/home.gif");
    EXPECT_EQ(preview_answer(dirs_, "/images/home.gif", 0, &linked).status, 404);
}

TEST_F(SiteWithPicturesBeside, ServerFindsThemAfterABuildNamedTheOutputDirectory) {
    PreviewServer server;
    ASSERT_TRUE(server.start(0));
    // As `lom serve` does: the site directory until the first build, then its output.
    server.set_dirs({dirs_.site, {}});
    server.set_dirs({dirs_.primary, {}});
    httplib::Client client("127.0.0.1", server.port());
    auto res = client.Get("/images/home.gif");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/gif");
    EXPECT_EQ(res->body, "GIF89a home.gif");
    // A page written by the next build links another picture.
    put(dir_ / "site/www/index.htm", "<img src=\"../images/unlinked.gif\">");
    EXPECT_EQ(client.Get("/images/unlinked.gif")->status, 404);
    server.notify_build();
    EXPECT_EQ(client.Get("/images/unlinked.gif")->status, 200);
    server.stop();
}

TEST(InjectReload, GoesBeforeTheLastBodyEnd) {
    // The third case has a "</body>" inside quotes before the real one, so a search from the front
    // would put the script in the middle of the text. The empty page is shorter than the text
    // searched for and gets the script alone.
    const std::pair<std::string, std::string> cases[] = {
        {"<body>a</body></html>", "<body>a" + kScript + "</body></html>"},
        {"<BODY>a</BODY>", "<BODY>a" + kScript + "</BODY>"},
        {"<p>\"</body>\"</p></body>", "<p>\"</body>\"</p>" + kScript + "</body>"},
        {"<p>no end", "<p>no end" + kScript},
        {"", kScript},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(inject_reload(in, 7), out) << in;
}

/// The status line of a request sent byte for byte, with no client tidying its path.
std::string raw_status(int port, const std::string& target) {
    const PreviewSocket s = connect_to(port);
    if (s == INVALID_SOCKET) return "no connection";
    send_all(s, "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    std::string got;
    char buf[512];
    for (long n; (n = receive(s, buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<std::size_t>(n));
    close_socket(s);
    return got.substr(0, got.find("\r\n"));
}

TEST_F(PreviewSite, ServesOnTheLoopbackAndRefusesWhatLeadsOut) {
    PreviewServer server;
    ASSERT_TRUE(server.start(0));
    server.set_dirs(dirs_);
    ASSERT_GT(server.port(), 0);
    httplib::Client client("127.0.0.1", server.port());
    auto res = client.Get("/index.htm");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html");
    // No build has been counted yet, so the page carries generation 0.
    EXPECT_EQ(res->body, "<html><body>home" + script(0) + "</body></html>");
    EXPECT_EQ(raw_status(server.port(), "/../secret.txt"), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(raw_status(server.port(), "/..%2fsecret.txt"), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(raw_status(server.port(), "/dir-out/secret.txt"), "HTTP/1.1 404 Not Found");
    server.stop();
}

TEST_F(PreviewSite, SecondServerOnTheSamePortIsRefused) {
    PreviewServer first;
    ASSERT_TRUE(first.start(0));
    PreviewServer second;
    // The port is one that the first server surely holds, so start() has to report the failure by
    // its result.
    EXPECT_FALSE(second.start(first.port()));
    first.stop();
}

TEST_F(PreviewSite, BuildSendsTheReloadEvent) {
    PreviewServer server;
    ASSERT_TRUE(server.start(0));
    server.set_dirs(dirs_);
    std::promise<void> connected;
    std::promise<std::string> event;
    std::thread reader([&] {
        httplib::Client client("127.0.0.1", server.port());
        std::string seen;
        // A promise can be set only once, and a second set_value() would throw, so only the first
        // chunk sets it.
        bool first = true;
        client.Get("/_lom/events?since=0", [&](const char* data, std::size_t n) {
            seen.append(data, n);
            if (first) {
                first = false;
                connected.set_value();
            }
            if (seen.find("event: reload") == std::string::npos) return true;
            event.set_value(seen);
            // Returning false makes httplib give up the request, which lets the thread come to its
            // end.
            return false;
        });
    });
    connected.get_future().wait();
    server.notify_build();
    auto got = event.get_future();
    ASSERT_EQ(got.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // The count goes from 0 to 1 with the first notify_build(), hence "data: 1". The blank line
    // after each part is what ends it in an event stream, and "retry" is the browser's delay in
    // milliseconds before it connects again.
    EXPECT_EQ(got.get(), "retry: 1000\n\nevent: reload\ndata: 1\n\n");
    reader.join();
    server.stop();
}

TEST_F(PreviewSite, StopEndsOpenReloadStreams) {
    PreviewServer server;
    ASSERT_TRUE(server.start(0));
    std::promise<void> connected;
    std::thread reader([&] {
        httplib::Client client("127.0.0.1", server.port());
        bool first = true;
        // The callback asks for more each time, so the client does not choose to end the stream.
        // The test has no value to compare: it passes when stop() and join() return.
        client.Get("/_lom/events?since=0", [&](const char*, std::size_t) {
            if (first) connected.set_value();
            first = false;
            return true;
        });
    });
    connected.get_future().wait();
    server.stop();
    reader.join();
}

/// A reload stream as an open page holds it, on a connection of its own.
class Stream {
  public:
    /// `query` as the page's script or the shared worker sends it: "since=N" or "builds".
    Stream(int port, const std::string& query) : fd_(connect_to(port)) {
        if (fd_ != INVALID_SOCKET) ask(query);
    }
    ~Stream() { close(); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    /// Asks for another stream on the same connection; what came before is forgotten.
    void ask(const std::string& query) {
        got_.clear();
        send_all(fd_, "GET /_lom/events?" + query +
                          " HTTP/1.1\r\nHost: x\r\nAccept: text/event-stream\r\n\r\n");
    }

    /// True once `text` has come; false when it does not come within a few seconds.
    bool wait_for(const std::string& text) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (got_.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (fd_ == INVALID_SOCKET || left.count() <= 0 ||
                !wait_socket(fd_, POLLIN, static_cast<int>(left.count()))) {
                return false;
            }
            char buf[512];
            const long n = receive(fd_, buf, sizeof buf);
            if (n <= 0) return false;
            got_.append(buf, static_cast<std::size_t>(n));
        }
        return true;
    }

    bool has(const std::string& text) const { return got_.find(text) != std::string::npos; }
    /// Closes the connection, as a closed tab does.
    void close() {
        if (fd_ != INVALID_SOCKET) close_socket(fd_);
        fd_ = INVALID_SOCKET;
    }

  private:
    PreviewSocket fd_;
    // All that has come so far, the response head included. It is not cleared between waits, so a
    // text that came earlier is found at once; a test that waits for a later build has to look for
    // its own number, as in "data: 2".
    std::string got_;
};

/// A client that sent half a request and says nothing more.
class HalfRequest {
  public:
    explicit HalfRequest(int port) : fd_(connect_to(port)) {
        if (fd_ != INVALID_SOCKET) send_all(fd_, "GET /index.htm HTTP/1.1\r\nHost: x\r\n");
    }
    ~HalfRequest() {
        if (fd_ != INVALID_SOCKET) close_socket(fd_);
    }
    HalfRequest(const HalfRequest&) = delete;
    HalfRequest& operator=(const HalfRequest&) = delete;

    /// False once the server has answered or closed the connection.
    bool waiting() const { return fd_ != INVALID_SOCKET && poll_in(fd_, 0) == 0; }

  private:
    PreviewSocket fd_;
};

TEST_F(PreviewSite, PagesComeWhileAHundredStreamsAreOpen) {
    PreviewServer server;
    ASSERT_TRUE(server.start(0));
    server.set_dirs(dirs_);
    std::vector<std::unique_ptr<Stream>> streams;
    for (int i = 0; i < 100; ++i)
        streams.push_back(std::make_unique<Stream>(server.port(), "since=0"));
    // All hundred streams must have answered before the first page is asked for, or the pages
    // might load while fewer are open.
    for (std::size_t i = 0; i < streams.size(); ++i) {
        ASSERT_TRUE(streams[i]->wait_for("retry: 1000\n\n")) << "stream " << i;
    }
    const std::string home = "<html><body>home" + script(0) + "</body></html>";

    // 50 clients at once, 40 pages each, over their own kept-alive connections.
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 50; ++c) {
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", server.port());
            for (int r = 0; r < 40; ++r) {
                auto res = client.Get("/index.htm");
                // The body is compared with generation 0, which holds because notify_build() is
                // called only after these threads are joined. The counter is atomic since 50
                // threads raise it.
                if (res && res->status == 200 && res->body == home) ++answered;
            }
        });
    }
    for (std::thread& t : clients) t.join();
    // 50 clients times 40 pages.
    EXPECT_EQ(answered.load(), 2000);

    server.notify_build();
    for (std::size_t i = 0; i < streams.size(); ++i) {
        EXPECT_TRUE(streams[i]->wait_for("event: reload\ndata: 1\n\n")) << "stream " << i;
    }
    server.stop();
}

TEST_F(PreviewSite, StreamPastTheBoundIsToldToComeBackAndPagesStillLoad) {
    PreviewServer server(2);
    ASSERT_TRUE(server.start(0));
    server.set_dirs(dirs_);
    Stream first(server.port(), "since=0"), second(server.port(), "since=0");
    // Both streams must hold their places before the third connects; otherwise the third could be
    // taken in and one of these turned away.
    ASSERT_TRUE(first.wait_for("retry: 1000\n\n"));
    ASSERT_TRUE(second.wait_for("retry: 1000\n\n"));
    Stream third(server.port(), "since=0");
    // The "\r\n\r\n" ends the response head, so this finds the longer delay only as the very first
    // thing in the body.
    EXPECT_TRUE(third.wait_for("\r\n\r\nretry: 5000\n\n"));
    httplib::Client client("127.0.0.1", server.port());
    auto res = client.Get("/index.htm");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    server.notify_build();
    EXPECT_TRUE(first.wait_for("event: reload\ndata: 1\n\n"));
    EXPECT_TRUE(second.wait_for("event: reload\ndata: 1\n\n"));
    server.stop();
}

TEST_F(PreviewSite, HalfRequestsHoldNoWorkerFromThePages) {
    // More silent clients than there are workers for pages.
    PreviewServer server(1);
    ASSERT_TRUE(server.start(0));
    server.set_dirs(dirs_);
    std::vector<std::unique_ptr<HalfRequest>> halves;
    for (int i = 0; i < 100; ++i) halves.push_back(std::make_unique<HalfRequest>(server.port()));
    Stream stream(server.port(), "since=0");
    ASSERT_TRUE(stream.wait_for("retry: 1000\n\n"));
    httplib::Client client("127.0.0.1", server.port());
    auto res = client.Get("/index.htm");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // The page did not wait for the half requests to be given up.
    for (std::size_t i = 0; i < halves.size(); ++i) EXPECT_TRUE(halves[i]->waiting()) << i;
    server.stop();
}

TEST_F(PreviewSite, StreamThatEndedFreesItsPlace) {
    PreviewServer server(1);
    ASSERT_TRUE(server.start(0));
    {
        // A page's stream ends with its reload; the reloaded page's stream takes the place.
        Stream first(server.port(), "since=0");
        ASSERT_TRUE(first.wait_for("retry: 1000\n\n"));
        server.notify_build();
        ASSERT_TRUE(first.wait_for("event: reload\ndata: 1\n\n"));
        Stream next(server.port(), "since=1");
        EXPECT_TRUE(next.wait_for("retry: 1000\n\n"));
    }
    // A closed tab's place is free long before its stream's next comment.
    const auto place_frees = [&server](const std::string& query) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            Stream next(server.port(), query);
            // Either answer ends in "0\n\n".
            if (!next.wait_for("0\n\n")) return false;
            if (next.has("retry: 1000\n\n")) return true;
        }
        return false;
    };
    Stream open(server.port(), "since=1");
    ASSERT_TRUE(open.wait_for("retry: 1000\n\n"));
    open.close();
    EXPECT_TRUE(place_frees("since=1"));
    // So is that of a page's next stream on the kept-alive connection of its last.
    Stream kept(server.port(), "since=1");
    ASSERT_TRUE(kept.wait_for("retry: 1000\n\n"));
    server.notify_build();
    ASSERT_TRUE(kept.wait_for("event: reload\ndata: 2\n\n"));
    kept.ask("since=2");
    ASSERT_TRUE(kept.wait_for("retry: 1000\n\n"));
    kept.close();
    EXPECT_TRUE(place_frees("since=2"));
    server.stop();
}

/// The client's end of a connection that PreviewConnections holds the other end of.
class Peer {
  public:
#ifdef _WIN32
    // No socket pairs there: a loopback connection.
    Peer() {
        const PreviewSocket listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int len = sizeof addr;
        ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener, 1);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        fds_[0] = connect_to(ntohs(addr.sin_port));
        fds_[1] = ::accept(listener, nullptr, nullptr);
        close_socket(listener);
    }
#else
    Peer() { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_); }
#endif
    ~Peer() {
        close_socket(fds_[0]);
        if (!given_) close_socket(fds_[1]);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    /// The server's end, which its new owner closes.
    PreviewSocket give() {
        given_ = true;
        return fds_[1];
    }
    void send(const std::string& text) { send_all(fds_[0], text); }
    /// True once the server's end is closed or shut down; false after a few seconds.
    bool ended() {
        char c;
        if (poll_in(fds_[0], 5000) <= 0) return false;
            // A peer that closed with bytes unread resets the connection.
#ifdef _WIN32
        const long n = ::recv(fds_[0], &c, 1, 0);
        return n == 0 || (n < 0 && ::WSAGetLastError() != WSAEWOULDBLOCK);
#else
        const ssize_t n = ::recv(fds_[0], &c, 1, MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN);
#endif
    }
    void close_end() { break_socket(fds_[0]); }

  private:
    PreviewSocket fds_[2] = {INVALID_SOCKET, INVALID_SOCKET};
    bool given_ = false;
};

/// Connections whose heads have come, in order, with the requests each had before.
struct ReadyLog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<PreviewSocket, int>> seen;

    bool wait_for(std::size_t n) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return seen.size() >= n; });
    }
};

TEST(PreviewConnections, HandOverWholeHeadsOnlyAndCutSlowOnesOff) {
    ReadyLog log;
    PreviewConnections::Limits limits;
    limits.head = std::chrono::milliseconds(100);
    PreviewConnections connections(limits, [&](PreviewSocket fd, int served) {
        std::lock_guard<std::mutex> lock(log.mutex);
        log.seen.emplace_back(fd, served);
        log.changed.notify_all();
    });
    ASSERT_TRUE(connections.start());

    // A head in two parts is handed over once it is whole.
    Peer whole;
    const PreviewSocket whole_fd = whole.give();
    connections.add(whole_fd, 3);
    whole.send("GET / HTTP/1.1\r\nHost: x\r\n");
    whole.send("\r\n");
    ASSERT_TRUE(log.wait_for(1));
    EXPECT_EQ(log.seen[0], std::make_pair(whole_fd, 3));

    // A head sent a byte at a time gets no more time than one sent at once.
    Peer slow;
    connections.add(slow.give(), 0);
    const std::string head = "GET /index.htm HTTP/1.1\r\nHost: x\r\n\r\n";
    std::size_t sent = 0;
    for (; sent < head.size(); ++sent) {
        slow.send(head.substr(sent, 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::lock_guard<std::mutex> lock(log.mutex);
        if (log.seen.size() > 1) break;
    }
    EXPECT_TRUE(slow.ended());
    EXPECT_EQ(log.seen.size(), 1u);

    // The end of a connection a worker holds is told at once.
#ifdef _WIN32
    // There an end behind unread bytes shows only where the system reports a hang-up (Wine
    // does not); a worker has read the request's head before it watches the end.
    char head_bytes[64];
    ASSERT_EQ(receive(whole_fd, head_bytes, sizeof head_bytes), 27);
#endif
    std::promise<void> ended;
    connections.watch_end(whole_fd, [&] { ended.set_value(); });
    whole.close_end();
    EXPECT_EQ(ended.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    connections.release(whole_fd);
    close_socket(whole_fd);

    // Stop closes what waits and breaks off what a worker holds.
    Peer idle, held;
    connections.add(idle.give(), 0);
    const PreviewSocket held_fd = held.give();
    connections.add(held_fd, 0);
    held.send("GET / HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(log.wait_for(2));
    connections.stop();
    EXPECT_TRUE(idle.ended());
    EXPECT_TRUE(held.ended());
    close_socket(held_fd);
}

TEST_F(PreviewSite, WorkerStreamTellsEveryBuildAndStaysOpen) {
    PreviewServer server;
    ASSERT_TRUE(server.start(0));
    // This build comes before the worker connects, and the stream still has to begin with its
    // number.
    server.notify_build();
    Stream worker(server.port(), "builds");
    ASSERT_TRUE(worker.wait_for("\r\n\r\n"));
    EXPECT_TRUE(worker.wait_for("retry: 1000\n\nevent: build\ndata: 1\n\n"));
    server.notify_build();
    // A second and a third event on the same connection show that an event does not end a "builds"
    // stream.
    EXPECT_TRUE(worker.wait_for("event: build\ndata: 2\n\n"));
    server.notify_build();
    EXPECT_TRUE(worker.wait_for("event: build\ndata: 3\n\n"));
    server.stop();
}

}  // namespace
}  // namespace lom
