// The preview's connections while no worker needs to hold them: a request's head still on its
// way, a kept-alive connection between two requests, and a reload stream's connection, whose
// end is noticed at once. One thread waits on all of them, so a slow or silent client costs
// a descriptor, never a worker.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "watch/previewsocket.h"

namespace lom {

class PreviewConnections {
  public:
    struct Limits {
        /// From a request's first byte to the end of its head.
        std::chrono::milliseconds head{2000};
        /// A connection with no request begun, new or kept alive.
        std::chrono::milliseconds idle{5000};
    };
    /// Called from the waiting thread, which it must not hold up, with a connection whose
    /// request head has come whole and the number of requests it has had before.
    using Ready = std::function<void(PreviewSocket fd, int served)>;

    PreviewConnections(Limits limits, Ready ready);
    /// Stops when running.
    ~PreviewConnections();
    PreviewConnections(const PreviewConnections&) = delete;
    PreviewConnections& operator=(const PreviewConnections&) = delete;

    /// Starts the waiting thread; false when the system gives no way to wait.
    bool start();
    /// Waits for the next request on `fd`, a new connection or one handed back after a
    /// request; closes it at once after stop().
    void add(PreviewSocket fd, int served);
    /// Calls `on_end` (from the waiting thread) when the peer of `fd`, which a worker holds
    /// since add() handed it over, closes its end. (On Windows an end behind bytes that no one
    /// has read is told only where the system reports it as a hang-up.)
    void watch_end(PreviewSocket fd, std::function<void()> on_end);
    /// The worker is done with `fd` and closes it next.
    void release(PreviewSocket fd);
    /// Closes the waiting connections, breaks off those that workers hold (their reads and
    /// writes fail at once) and ends the thread.
    void stop();

  private:
    struct Entry {
        int served = 0;
        std::chrono::steady_clock::time_point deadline;
        bool head_started = false;
        /// Held by a worker; `on_end` set while its end is watched.
        bool busy = false;
        std::function<void()> on_end;
#ifdef _WIN32
        /// Tells this entry from a later one whose socket has the same number.
        std::uint64_t id = 0;
        /// A head that has come in part is looked at again only after this, as its socket
        /// stays readable until it is read.
        std::chrono::steady_clock::time_point quiet_until;
        /// The peer of a stream sent something, which stays unread: the connection's being
        /// readable no longer tells its end.
        bool has_bytes = false;
#endif
    };

    void run();
    /// Stops watching `fd` and closes it; the entry goes.
    void drop(std::map<PreviewSocket, Entry>::iterator it);

    const Limits limits_;
    const Ready ready_;
#ifdef _WIN32
    /// A loopback connection: a byte sent to `wake_out_` ends the thread's wait on `wake_in_`.
    PreviewSocket wake_in_ = INVALID_SOCKET;
    PreviewSocket wake_out_ = INVALID_SOCKET;
    std::uint64_t next_id_ = 0;
    bool winsock_ = false;
    void wake();
#else
    int epoll_ = -1;
    int wake_ = -1;
#endif
    std::thread thread_;
    std::mutex mutex_;
    std::map<PreviewSocket, Entry> entries_;
    /// The end of the thread's present wait: an earlier deadline has to wake it.
    std::chrono::steady_clock::time_point waits_until_;
    bool stopping_ = false;
};

}  // namespace lom
