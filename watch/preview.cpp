#include "watch/preview.h"

#include <httplib.h>
#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "watch/previewconnections.h"
#include "watch/previewsocket.h"

namespace lom {

namespace {

constexpr const char* kHost = "127.0.0.1";
// Workers for pages beside those that reload streams hold.
constexpr std::size_t kPageWorkers = 64;
// A stream with nothing to say writes a comment now and then, which keeps proxies and
// browsers from taking it for dead.
constexpr auto kKeepAlive = std::chrono::seconds(15);
// A worker has a request's whole head before it starts; these bound the rest: a body, and a
// client that does not take what it asked for.
constexpr int kReadTimeoutMs = 2000;
constexpr int kWriteTimeoutMs = 5000;
// Requests on one kept-alive connection.
constexpr int kMaxRequests = 100;
// How long a worker waits for the next request on its connection before handing it back.
constexpr int kLingerMs = 2;
// What a stream past the bound is told: come back later, when a tab may have closed.
constexpr const char* kRetryLater = "retry: 5000\n\n";

/// As many workers as there are requests being answered, up to a bound: a reload stream
/// holds its worker as long as its page is open, so a fixed pool would leave the pages that
/// come next waiting.
class Workers : public httplib::TaskQueue {
  public:
    explicit Workers(std::size_t max) : max_(max) {}

    void enqueue(std::function<void()> job) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (shutdown_) return;
        jobs_.push_back(std::move(job));
        if (jobs_.size() > idle_ && threads_.size() < max_) {
            threads_.emplace_back([this] { work(); });
        } else {
            wake_.notify_one();
        }
    }

    void shutdown() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            shutdown_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
        threads_.clear();
    }

  private:
    void work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [this] { return !jobs_.empty() || shutdown_; });
            --idle_;
            if (jobs_.empty()) return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const std::size_t max_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool shutdown_ = false;
};

/// The library's accept loop hands each connection over at once (to PreviewConnections);
/// the loop itself must not wait for anything.
class AtOnce : public httplib::TaskQueue {
  public:
    void enqueue(std::function<void()> job) override { job(); }
    void shutdown() override {}
};

/// The library's server, its connections taken over: it accepts them and answers one request
/// on each when asked, and PreviewConnections holds them between.
class HttpServer : public httplib::Server {
  public:
    std::function<void(socket_t)> accepted;

    /// Reads one request from `stream` and answers it; false when the connection is to end.
    bool answer(httplib::Stream& stream, bool last, bool& closed) {
        return process_request(stream, last, closed, nullptr);
    }

  private:
    bool process_and_close_socket(socket_t sock) override {
        accepted(sock);
        return true;
    }
};

/// A connection's socket as the library reads and writes it, each wait bounded.
class SocketStream : public httplib::Stream {
  public:
    /// Takes the request's head, which has come whole, in one read: the library reads a head
    /// a byte at a time. Nothing past the head is taken, so a request sent right behind it
    /// waits in the socket for its turn.
    explicit SocketStream(socket_t fd) : fd_(fd) {
        head_.resize(16 * 1024);
        const long seen = peek_now(fd_, head_.data(), head_.size());
        const std::size_t end =
            seen > 0
                ? std::string_view(head_.data(), static_cast<std::size_t>(seen)).find("\r\n\r\n")
                : std::string_view::npos;
        head_.clear();
        if (end == std::string_view::npos) return;
        head_.resize(end + 4);
        const long got = take_now(fd_, head_.data(), head_.size());
        head_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }

    bool is_readable() const override {
        return at_ < head_.size() || wait_socket(fd_, POLLIN, kReadTimeoutMs);
    }
    bool is_writable() const override { return wait_socket(fd_, POLLOUT, kWriteTimeoutMs); }
    ssize_t read(char* ptr, std::size_t size) override {
        if (at_ < head_.size()) {
            const std::size_t n = std::min(size, head_.size() - at_);
            std::memcpy(ptr, head_.data() + at_, n);
            at_ += n;
            return static_cast<ssize_t>(n);
        }
        if (!is_readable()) return -1;
        return receive(fd_, ptr, size);
    }
    ssize_t write(const char* ptr, std::size_t size) override {
        if (!is_writable()) return -1;
        return send_some(fd_, ptr, size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        address(::getpeername, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        address(::getsockname, ip, port);
    }
    socket_t socket() const override { return fd_; }

  private:
    // getsockname() or getpeername(), whose types differ between the systems.
    template <typename Get>
    void address(Get get, std::string& ip, int& port) const {
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        char text[INET_ADDRSTRLEN] = {};
        if (get(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.sin_family != AF_INET ||
            ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text) == nullptr) {
            return;
        }
        ip = text;
        port = ntohs(addr.sin_port);
    }

    socket_t fd_;
    std::string head_;
    std::size_t at_ = 0;
};

/// The connection the calling worker answers on; none outside a worker.
thread_local PreviewSocket t_connection = INVALID_SOCKET;

/// A reload stream's place below the bound, given back once: when the stream has said its
/// reload, when its client has gone, or at its end.
struct StreamPlace {
    bool gone = false;
    bool freed = false;
};

}  // namespace

struct PreviewServer::Impl {
    HttpServer server;
    Workers workers;
    PreviewConnections connections;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable changed;
    PreviewDirs dirs;
    std::uint64_t generation = 0;
    /// The files that pages link to outside the output directory, found on the first miss
    /// after a build or a change of directories.
    std::mutex linked_mutex;
    LinkedFiles linked;
    bool linked_fresh = false;
    bool stopping = false;
    const std::size_t max_streams;
    std::size_t streams = 0;
    socket_t listen_socket = INVALID_SOCKET;

    explicit Impl(std::size_t max)
        : workers(max + kPageWorkers),
          connections({},
                      [this](PreviewSocket fd, int served) {
                          workers.enqueue([this, fd, served] { answer(fd, served); });
                      }),
          max_streams(max) {}

    /// Answers the request whose head has come on `fd`, then hands the connection back or
    /// closes it.
    void answer(PreviewSocket fd, int served) {
        for (;;) {
            SocketStream stream(fd);
            bool last = served + 1 >= kMaxRequests;
            {
                std::lock_guard<std::mutex> lock(mutex);
                last = last || stopping;
            }
            bool closed = false;
            t_connection = fd;
            const bool ok = server.answer(stream, last, closed);
            t_connection = INVALID_SOCKET;
            bool keep = ok && !closed && !last;
            if (keep) {
                std::lock_guard<std::mutex> lock(mutex);
                keep = !stopping;
            }
            if (!keep) {
                connections.release(fd);
                close_socket(fd);
                return;
            }
            ++served;
            if (!head_comes(fd)) {
                connections.add(fd, served);
                return;
            }
        }
    }

    /// True when a whole request head comes on `fd` within a moment: a browser asks for the
    /// next file on its kept-alive connection at once, and answering it here spares the
    /// hand-over to the waiting thread and back.
    static bool head_comes(PreviewSocket fd) {
        if (!wait_socket(fd, POLLIN, kLingerMs)) return false;
        char buf[4096];
        const long n = peek_now(fd, buf, sizeof buf);
        return n > 0 && std::string_view(buf, static_cast<std::size_t>(n)).find("\r\n\r\n") !=
                            std::string_view::npos;
    }

    /// Gives a stream's place back; with `mutex` held.
    void free_place(StreamPlace& place) {
        if (place.freed) return;
        place.freed = true;
        --streams;
    }

    /// A page's stream ("?since=N") says "reload" once a build after number N has run, then
    /// ends; the shared worker's ("?builds") says each build's number, the current one first.
    void events(const httplib::Request& req, httplib::Response& res) {
        const bool builds = req.has_param("builds");
        std::uint64_t since = 0;
        if (req.has_param("since")) {
            try {
                since = std::stoull(req.get_param_value("since"));
            } catch (const std::exception&) {
                since = 0;
            }
        }
        res.set_header("Cache-Control", "no-store");
        auto place = std::make_shared<StreamPlace>();
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (streams >= max_streams) {
                res.set_content(kRetryLater, "text/event-stream");
                return;
            }
            ++streams;
            if (builds) since = generation;
        }
        // A closed tab ends its stream at once, not at the next comment.
        if (t_connection != INVALID_SOCKET) {
            connections.watch_end(t_connection, [this, place] {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    place->gone = true;
                    free_place(*place);
                }
                changed.notify_all();
            });
        }
        res.set_chunked_content_provider(
            "text/event-stream",
            [this, since, builds, place](std::size_t offset, httplib::DataSink& sink) mutable {
                std::string text;
                bool reload = false;
                if (offset == 0) {
                    text = "retry: 1000\n\n";
                    if (builds) text += "event: build\ndata: " + std::to_string(since) + "\n\n";
                    return sink.write(text.data(), text.size());
                }
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    // A page from an earlier server run reloads as soon as it reconnects.
                    changed.wait_for(lock, kKeepAlive, [&] {
                        return stopping || place->gone || generation != since;
                    });
                    if (place->gone) return false;
                    if (stopping) {
                        lock.unlock();
                        sink.done();
                        return true;
                    }
                    if (generation == since) {
                        text = ": idle\n\n";
                    } else if (builds) {
                        since = generation;
                        text = "event: build\ndata: " + std::to_string(since) + "\n\n";
                    } else {
                        since = generation;
                        reload = true;
                        text = "event: reload\ndata: " + std::to_string(since) + "\n\n";
                        // The page that reloads may ask for its new stream before this one
                        // has quite ended.
                        free_place(*place);
                    }
                }
                if (!sink.write(text.data(), text.size())) return false;
                // The page goes away as it reloads; its stream need not wait to find that.
                if (reload) sink.done();
                return true;
            },
            [this, place](bool) {
                std::lock_guard<std::mutex> lock(mutex);
                free_place(*place);
            });
    }

    void file(const httplib::Request& req, httplib::Response& res) {
        PreviewDirs d;
        std::uint64_t g = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            d = dirs;
            g = generation;
        }
        PreviewReply r = preview_answer(d, req.target, g);
        if (r.status == 404 && may_be_linked(d, req.target)) {
            std::lock_guard<std::mutex> lock(linked_mutex);
            bool stale = false;
            {
                std::lock_guard<std::mutex> lock_dirs(mutex);
                stale = !linked_fresh;
                linked_fresh = true;
                d = dirs;
            }
            if (stale) linked = linked_files(d);
            r = preview_answer(d, req.target, g, &linked);
        }
        res.status = r.status;
        res.set_header("Cache-Control", "no-store");
        if (!r.location.empty()) res.set_header("Location", r.location);
        res.set_content(std::move(r.body), r.content_type);
    }
};

PreviewServer::PreviewServer(std::size_t max_streams) : impl_(std::make_unique<Impl>(max_streams)) {
    Impl* impl = impl_.get();
    impl->server.new_task_queue = [] { return new AtOnce; };
    impl->server.accepted = [impl](socket_t sock) {
        // Headers and body go out in two writes; without this the second waits for the
        // client's delayed acknowledgement, 40 ms a page on a kept-alive connection.
        int yes = 1;
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&yes),
                     sizeof yes);
#ifdef _WIN32
        // A send there waits until the whole buffer is taken, past the wait for room to
        // write: a client that takes nothing makes it fail in the same time.
        const DWORD ms = kWriteTimeoutMs;
        ::setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
#endif
        impl->connections.add(sock, 0);
    };
    impl->server.set_socket_options([impl](socket_t sock) {
        int yes = 1;
#ifdef _WIN32
        // There SO_REUSEADDR would let a second server take the port over; this keeps it ours.
        ::setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
                     sizeof yes);
#else
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#endif
        impl->listen_socket = sock;
    });
    impl->server.Get(
        std::string(kEventsPath),
        [impl](const httplib::Request& req, httplib::Response& res) { impl->events(req, res); });
    impl->server.Get(".*", [impl](const httplib::Request& req, httplib::Response& res) {
        impl->file(req, res);
    });
}

PreviewServer::~PreviewServer() { stop(); }

bool PreviewServer::start(int port) {
    if (impl_->thread.joinable()) return false;
    HttpServer& server = impl_->server;
    if (port == 0) {
        port = server.bind_to_any_port(kHost);
        if (port <= 0) return false;
    } else if (!server.bind_to_port(kHost, port)) {
        return false;
    }
    impl_->port = port;
    if (!impl_->connections.start()) {
        server.stop();
        return false;
    }
    // The library listens with a queue of 5 connections, and a sixth client that knocks at
    // once is answered only after its retry a second later.
    if (impl_->listen_socket != INVALID_SOCKET) ::listen(impl_->listen_socket, SOMAXCONN);
    impl_->thread = std::thread([&server] { server.listen_after_bind(); });
    // A stop() before the accept loop runs would find nothing to stop and leave it running.
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

int PreviewServer::port() const { return impl_->port; }

void PreviewServer::set_dirs(PreviewDirs dirs) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (dirs.site.empty()) dirs.site = impl_->dirs.site.empty() ? dirs.primary : impl_->dirs.site;
    impl_->dirs = std::move(dirs);
    impl_->linked_fresh = false;
}

void PreviewServer::notify_build() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        ++impl_->generation;
        impl_->linked_fresh = false;
    }
    impl_->changed.notify_all();
}

std::uint64_t PreviewServer::generation() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->generation;
}

void PreviewServer::stop() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->changed.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    // No connection is handed to a worker after this; those held end at once.
    impl_->connections.stop();
    impl_->workers.shutdown();
}

}  // namespace lom
