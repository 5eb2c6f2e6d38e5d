#include "watch/preview.h"

#include <httplib.h>
#ifndef _WIN32
#include <sys/socket.h>
#endif

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lom {

namespace {

constexpr const char* kHost = "127.0.0.1";
// Workers for pages beside those that reload streams hold.
constexpr std::size_t kPageWorkers = 64;
// A stream with nothing to say writes a comment now and then, which also finds closed tabs.
constexpr auto kKeepAlive = std::chrono::seconds(15);
// What a stream past the bound is told: come back later, when a tab may have closed.
constexpr const char* kRetryLater = "retry: 5000\n\n";

/// As many workers as there are connections, up to a bound: the library gives each
/// connection a worker for its whole life, and an open page's reload stream lives as long as
/// the page, so a fixed pool would leave the pages that come next waiting.
class Workers : public httplib::TaskQueue {
  public:
    explicit Workers(std::size_t max) : max_(max) {}

    void enqueue(std::function<void()> job) override {
        std::lock_guard<std::mutex> lock(mutex_);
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

}  // namespace

struct PreviewServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable changed;
    PreviewDirs dirs;
    std::uint64_t generation = 0;
    bool stopping = false;
    std::size_t max_streams = 0;
    std::size_t streams = 0;
    socket_t listen_socket = INVALID_SOCKET;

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
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (streams >= max_streams) {
                res.set_content(kRetryLater, "text/event-stream");
                return;
            }
            ++streams;
            if (builds) since = generation;
        }
        res.set_chunked_content_provider(
            "text/event-stream",
            [this, since, builds](std::size_t offset, httplib::DataSink& sink) mutable {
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
                    changed.wait_for(lock, kKeepAlive,
                                     [&] { return stopping || generation != since; });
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
                    }
                }
                if (!sink.write(text.data(), text.size())) return false;
                // The page goes away as it reloads; its stream need not wait to find that.
                if (reload) sink.done();
                return true;
            },
            [this](bool) {
                std::lock_guard<std::mutex> lock(mutex);
                --streams;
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
        res.status = r.status;
        res.set_header("Cache-Control", "no-store");
        if (!r.location.empty()) res.set_header("Location", r.location);
        res.set_content(std::move(r.body), r.content_type);
    }
};

PreviewServer::PreviewServer(std::size_t max_streams) : impl_(std::make_unique<Impl>()) {
    Impl* impl = impl_.get();
    impl->max_streams = max_streams;
    impl->server.new_task_queue = [max_streams] { return new Workers(max_streams + kPageWorkers); };
    // Headers and body go out in two writes; without this the second waits for the
    // client's delayed acknowledgement, 40 ms a page on a kept-alive connection.
    impl->server.set_tcp_nodelay(true);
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
    // An idle kept-alive connection holds its worker (and stop()) this long.
    impl->server.set_keep_alive_timeout(2);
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
    httplib::Server& server = impl_->server;
    if (port == 0) {
        port = server.bind_to_any_port(kHost);
        if (port <= 0) return false;
    } else if (!server.bind_to_port(kHost, port)) {
        return false;
    }
    impl_->port = port;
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
    impl_->dirs = std::move(dirs);
}

void PreviewServer::notify_build() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        ++impl_->generation;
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
}

}  // namespace lom
