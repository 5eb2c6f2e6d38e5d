/*
 * One thread waits in epoll for the connections that no worker holds, and passes each on only once
 * a whole request head, or a full peek buffer, has come. add puts a socket in entries_ and in the
 * epoll set, run peeks at what arrives and hands the socket to ready_, and the worker gives it
 * back with add or has it forgotten with release. A busy entry's socket is the worker's to close;
 * the others are closed here. mutex_ guards entries_, stopping_ and waits_until_, and start comes
 * before the first add.
 */
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "watch/previewconnections.h"

namespace lom {

namespace {

using Steady = std::chrono::steady_clock;

// A head longer than this goes to a worker as it is; the library has limits of its own.
constexpr std::size_t kPeek = 16 * 1024;

}  // namespace

PreviewConnections::PreviewConnections(Limits limits, Ready ready)
    : limits_(limits), ready_(std::move(ready)) {}

PreviewConnections::~PreviewConnections() {
    stop();
    if (epoll_ >= 0) ::close(epoll_);
    if (wake_ >= 0) ::close(wake_);
}

bool PreviewConnections::start() {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epoll_ < 0 || wake_ < 0) return false;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = wake_;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev) != 0) return false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void PreviewConnections::add(int fd, int served) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopping_ || epoll_ < 0) {
        // A socket that a worker gives back still has its busy entry. That goes before the close,
        // since the system may give the same number to a new connection at once.
        entries_.erase(fd);
        lock.unlock();
        ::close(fd);
        return;
    }
    Entry& e = entries_[fd];
    // A set on_end means that watch_end has the socket in the epoll set, where a second
    // EPOLL_CTL_ADD would fail with EEXIST.
    if (e.on_end) ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    e = Entry{};
    e.served = served;
    e.deadline = Steady::now() + limits_.idle;
    // Edge-triggered: a head that has come in part wakes the thread again only when more of
    // it comes. One already there counts as an edge when the watch begins.
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
    ev.data.fd = fd;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) != 0) {
        entries_.erase(fd);
        lock.unlock();
        ::close(fd);
        return;
    }
    // The thread's wait may run past this deadline.
    if (e.deadline < waits_until_) {
        waits_until_ = e.deadline;
        const std::uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);
    }
}

void PreviewConnections::watch_end(int fd, std::function<void()> on_end) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(fd);
    if (it == entries_.end() || !it->second.busy || stopping_) return;
    // A second stream on a kept-alive connection takes the watch over.
    if (it->second.on_end) {
        it->second.on_end = std::move(on_end);
        return;
    }
    epoll_event ev{};
    // Level-triggered and without EPOLLIN: unread bytes of a next request do not wake the thread,
    // and a peer that closed before this call is still reported.
    ev.events = EPOLLRDHUP;
    ev.data.fd = fd;
    // on_end is kept only when the add succeeded, so that add and release can take it as the sign
    // that the socket is in the set.
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) == 0) it->second.on_end = std::move(on_end);
}

void PreviewConnections::release(int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(fd);
    if (it == entries_.end()) return;
    // The descriptor itself stays open, for the caller to close.
    if (it->second.on_end) ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    entries_.erase(it);
}

// Needs mutex_ held and an entry that is not busy, and leaves `it` invalid.
void PreviewConnections::drop(std::map<int, Entry>::iterator it) {
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, it->first, nullptr);
    ::close(it->first);
    entries_.erase(it);
}

void PreviewConnections::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    if (wake_ >= 0) {
        const std::uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);
    }
    // Joined without the lock, which run() has to take before it can see stopping_.
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.busy) {
            // The worker's read or write fails now, and it closes the connection itself.
            ::shutdown(it->first, SHUT_RDWR);
            ++it;
        } else {
            drop(it++);
        }
    }
}

void PreviewConnections::run() {
    std::vector<epoll_event> events(64);
    std::vector<char> peek(kPeek);
    for (;;) {
        int timeout_ms = -1;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
            // With no waiting entry this stays at max: the timeout is then -1, and the next add
            // finds its deadline earlier and wakes the thread.
            waits_until_ = Steady::time_point::max();
            for (const auto& [fd, e] : entries_) {
                if (!e.busy) waits_until_ = std::min(waits_until_, e.deadline);
            }
            if (waits_until_ != Steady::time_point::max()) {
                // Rounded up: with 0.4 ms left, a timeout of 0 would make the loop spin until the
                // deadline, while 1 ms sleeps past it. A deadline already past gives 0.
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(waits_until_ - Steady::now());
                timeout_ms = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
            }
        }
        const int n =
            ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), timeout_ms);
        if (n < 0 && errno != EINTR) return;
        std::vector<std::pair<int, int>> ready;
        std::vector<std::function<void()>> ended;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
            for (int i = 0; i < n; ++i) {
                const int fd = events[i].data.fd;
                if (fd == wake_) {
                    // The read sets the counter back to zero; otherwise the level-triggered wake_
                    // would end each later wait at once.
                    std::uint64_t count = 0;
                    (void)!::read(wake_, &count, sizeof count);
                    continue;
                }
                const auto it = entries_.find(fd);
                if (it == entries_.end()) continue;
                Entry& e = it->second;
                if (e.busy) {
                    // The hang-up is level-triggered too and would end each later wait, so the
                    // watch is taken off with the first report.
                    if ((events[i].events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0 && e.on_end) {
                        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
                        ended.push_back(std::move(e.on_end));
                        e.on_end = nullptr;
                    }
                    continue;
                }
                // Only peeked at, so the worker still reads the request from its first byte.
                const ssize_t got = ::recv(fd, peek.data(), peek.size(), MSG_PEEK | MSG_DONTWAIT);
                if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                    continue;
                }
                if (got <= 0) {
                    drop(it);
                    continue;
                }
                const std::string_view seen(peek.data(), static_cast<std::size_t>(got));
                if (seen.find("\r\n\r\n") != std::string_view::npos ||
                    static_cast<std::size_t>(got) == peek.size()) {
                    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
                    e.busy = true;
                    ready.emplace_back(fd, e.served);
                } else if (!e.head_started) {
                    // Only the first byte starts the head's time: a client that sends its
                    // request a byte at a time gets no more.
                    e.head_started = true;
                    e.deadline = Steady::now() + limits_.head;
                }
            }
            // Deadlines come after the events, so that a head that is complete by now is handed
            // over even when its time has just run out.
            const auto now = Steady::now();
            for (auto it = entries_.begin(); it != entries_.end();) {
                if (!it->second.busy && it->second.deadline <= now) {
                    drop(it++);
                } else {
                    ++it;
                }
            }
        }
        // Called without mutex_, since a callback that calls add, watch_end or release would lock
        // it a second time.
        for (const auto& on_end : ended) on_end();
        for (const auto& [fd, served] : ready) ready_(fd, served);
    }
}

}  // namespace lom
