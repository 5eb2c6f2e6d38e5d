#include "watch/preview.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace lom {

namespace {

constexpr const char* kHost = "127.0.0.1";
// Each open page holds one connection for its reload stream; the default pool of the
// library is as small as the machine's core count.
constexpr std::size_t kThreads = 32;
// A stream with nothing to say writes a comment now and then, which also finds closed tabs.
constexpr auto kKeepAlive = std::chrono::seconds(15);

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

    void events(const httplib::Request& req, httplib::Response& res) {
        std::uint64_t since = 0;
        if (req.has_param("since")) {
            try {
                since = std::stoull(req.get_param_value("since"));
            } catch (const std::exception&) {
                since = 0;
            }
        }
        res.set_header("Cache-Control", "no-store");
        res.set_chunked_content_provider("text/event-stream", [this, since](
                                                                  std::size_t offset,
                                                                  httplib::DataSink& sink) mutable {
            if (offset == 0) {
                const std::string retry = "retry: 1000\n\n";
                return sink.write(retry.data(), retry.size());
            }
            std::string text;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // A page from an earlier server run reloads as soon as it reconnects.
                changed.wait_for(lock, kKeepAlive, [&] { return stopping || generation != since; });
                if (stopping) {
                    lock.unlock();
                    sink.done();
                    return true;
                }
                if (generation != since) {
                    since = generation;
                    text = "event: reload\ndata: " + std::to_string(since) + "\n\n";
                } else {
                    text = ": idle\n\n";
                }
            }
            return sink.write(text.data(), text.size());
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

PreviewServer::PreviewServer() : impl_(std::make_unique<Impl>()) {
    Impl* impl = impl_.get();
    impl->server.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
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
