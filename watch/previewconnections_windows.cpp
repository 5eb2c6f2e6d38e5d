// Windows has no epoll: the waiting thread polls its connections with WSAPoll, the set made
// anew for each wait, and a loopback connection of its own wakes it.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "watch/previewconnections.h"

namespace lom {

namespace {

using Steady = std::chrono::steady_clock;

// A head longer than this goes to a worker as it is; the library has limits of its own.
constexpr std::size_t kPeek = 16 * 1024;
// How long a head that has come in part rests before it is looked at again.
constexpr auto kPartPause = std::chrono::milliseconds(10);

/// A connected pair of loopback sockets, `out` writing to `in`; false when none is made.
bool socket_pair(SOCKET& in, SOCKET& out) {
    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof addr;
    bool ok = ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
              ::listen(listener, 1) == 0 &&
              ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    out = ok ? ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP) : INVALID_SOCKET;
    ok = out != INVALID_SOCKET &&
         ::connect(out, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    in = ok ? ::accept(listener, nullptr, nullptr) : INVALID_SOCKET;
    ::closesocket(listener);
    // Another program may have knocked at the port first: the accepted peer must be `out`.
    sockaddr_in mine{}, peer{};
    int mine_len = sizeof mine, peer_len = sizeof peer;
    ok = in != INVALID_SOCKET &&
         ::getsockname(out, reinterpret_cast<sockaddr*>(&mine), &mine_len) == 0 &&
         ::getpeername(in, reinterpret_cast<sockaddr*>(&peer), &peer_len) == 0 &&
         mine.sin_port == peer.sin_port && mine.sin_addr.s_addr == peer.sin_addr.s_addr;
    u_long on = 1;
    ok = ok && ::ioctlsocket(in, FIONBIO, &on) == 0 && ::ioctlsocket(out, FIONBIO, &on) == 0;
    if (!ok) {
        if (in != INVALID_SOCKET) ::closesocket(in);
        if (out != INVALID_SOCKET) ::closesocket(out);
        in = out = INVALID_SOCKET;
    }
    return ok;
}

}  // namespace

static_assert(std::is_same_v<PreviewSocket, SOCKET>);

PreviewConnections::PreviewConnections(Limits limits, Ready ready)
    : limits_(limits), ready_(std::move(ready)) {}

PreviewConnections::~PreviewConnections() {
    stop();
    if (wake_in_ != INVALID_SOCKET) ::closesocket(wake_in_);
    if (wake_out_ != INVALID_SOCKET) ::closesocket(wake_out_);
    if (winsock_) ::WSACleanup();
}

void PreviewConnections::wake() {
    // A full buffer means a wake-up is waiting already.
    const char one = 1;
    ::send(wake_out_, &one, 1, 0);
}

bool PreviewConnections::start() {
    WSADATA data;
    winsock_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    if (!winsock_ || !socket_pair(wake_in_, wake_out_)) return false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void PreviewConnections::add(PreviewSocket fd, int served) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopping_ || wake_in_ == INVALID_SOCKET) {
        entries_.erase(fd);
        lock.unlock();
        ::closesocket(fd);
        return;
    }
    Entry& e = entries_[fd];
    e = Entry{};
    e.id = ++next_id_;
    e.served = served;
    e.deadline = Steady::now() + limits_.idle;
    // The thread's poll set is made before each wait: a new socket has to end the present one.
    wake();
}

void PreviewConnections::watch_end(PreviewSocket fd, std::function<void()> on_end) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(fd);
    if (it == entries_.end() || !it->second.busy || stopping_) return;
    // A second stream on a kept-alive connection takes the watch over; the request that began
    // it has been read.
    it->second.on_end = std::move(on_end);
    it->second.has_bytes = false;
    wake();
}

void PreviewConnections::release(PreviewSocket fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(fd);
    if (it == entries_.end()) return;
    // The worker closes the socket next, which must not stay in the thread's wait.
    if (it->second.on_end) wake();
    entries_.erase(it);
}

void PreviewConnections::drop(std::map<PreviewSocket, Entry>::iterator it) {
    ::closesocket(it->first);
    entries_.erase(it);
}

void PreviewConnections::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    if (wake_out_ != INVALID_SOCKET) wake();
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.busy) {
            // The worker's read or write fails now, and it closes the connection itself.
            break_socket(it->first);
            ++it;
        } else {
            drop(it++);
        }
    }
}

void PreviewConnections::run() {
    std::vector<WSAPOLLFD> fds;
    std::vector<std::uint64_t> ids;
    std::vector<char> peek(kPeek);
    for (;;) {
        int timeout_ms = -1;
        fds.assign(1, WSAPOLLFD{wake_in_, POLLRDNORM, 0});
        ids.assign(1, 0);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
            const auto now = Steady::now();
            auto until = Steady::time_point::max();
            for (const auto& [fd, e] : entries_) {
                SHORT events = POLLRDNORM;
                if (e.busy) {
                    if (!e.on_end) continue;
                    // With bytes unread only a hang-up tells the end, which is always polled.
                    if (e.has_bytes) events = 0;
                } else {
                    until = std::min(until, e.deadline);
                    if (e.quiet_until > now) {
                        until = std::min(until, e.quiet_until);
                        continue;
                    }
                }
                // A peer's close shows as readable or as a hang-up.
                fds.push_back(WSAPOLLFD{fd, events, 0});
                ids.push_back(e.id);
            }
            if (until != Steady::time_point::max()) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
                timeout_ms = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
            }
        }
        const int n = ::WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), timeout_ms);
        if (n == SOCKET_ERROR) {
            // A socket that its worker closed as the wait began: the next set is without it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        std::vector<std::pair<PreviewSocket, int>> ready;
        std::vector<std::function<void()>> ended;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
            if (fds[0].revents != 0) {
                char buf[64];
                while (::recv(wake_in_, buf, sizeof buf, 0) > 0) {
                }
            }
            const auto now = Steady::now();
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (fds[i].revents == 0) continue;
                const PreviewSocket fd = fds[i].fd;
                const auto it = entries_.find(fd);
                // Gone, or handed over and back since the wait began.
                if (it == entries_.end() || it->second.id != ids[i]) continue;
                Entry& e = it->second;
                // What is there to read; none on a readable socket is its end.
                u_long avail = 0;
                const bool hung = (fds[i].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 ||
                                  ::ioctlsocket(fd, FIONREAD, &avail) != 0 || avail == 0;
                if (e.busy) {
                    if (!e.on_end) continue;
                    if (hung) {
                        ended.push_back(std::move(e.on_end));
                        e.on_end = nullptr;
                    } else {
                        e.has_bytes = true;
                    }
                    continue;
                }
                const int got =
                    hung ? 0
                         : ::recv(fd, peek.data(),
                                  static_cast<int>(std::min<std::size_t>(avail, peek.size())),
                                  MSG_PEEK);
                if (got <= 0) {
                    drop(it);
                    continue;
                }
                const std::string_view seen(peek.data(), static_cast<std::size_t>(got));
                if (seen.find("\r\n\r\n") != std::string_view::npos ||
                    static_cast<std::size_t>(got) == peek.size()) {
                    e.busy = true;
                    ready.emplace_back(fd, e.served);
                } else {
                    if (!e.head_started) {
                        // Only the first byte starts the head's time: a client that sends
                        // its request a byte at a time gets no more.
                        e.head_started = true;
                        e.deadline = now + limits_.head;
                    }
                    e.quiet_until = now + kPartPause;
                }
            }
            for (auto it = entries_.begin(); it != entries_.end();) {
                if (!it->second.busy && it->second.deadline <= now) {
                    drop(it++);
                } else {
                    ++it;
                }
            }
        }
        for (const auto& on_end : ended) on_end();
        for (const auto& [fd, served] : ready) ready_(fd, served);
    }
}

}  // namespace lom
