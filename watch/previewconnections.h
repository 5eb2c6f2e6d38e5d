// The preview's connections while no worker needs to hold them: a request's head still on its
// way, a kept-alive connection between two requests, and a reload stream's connection, whose
// end is noticed at once. One thread waits on all of them, so a slow or silent client costs
// a descriptor, never a worker.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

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
    using Ready = std::function<void(int fd, int served)>;

    PreviewConnections(Limits limits, Ready ready);
    /// Stops when running.
    ~PreviewConnections();
    PreviewConnections(const PreviewConnections&) = delete;
    PreviewConnections& operator=(const PreviewConnections&) = delete;

    /// Starts the waiting thread; false when the system gives no epoll.
    bool start();
    /// Waits for the next request on `fd`, a new connection or one handed back after a
    /// request; closes it at once after stop().
    void add(int fd, int served);
    /// Calls `on_end` (from the waiting thread) when the peer of `fd`, which a worker holds
    /// since add() handed it over, closes its end.
    void watch_end(int fd, std::function<void()> on_end);
    /// The worker is done with `fd` and closes it next.
    void release(int fd);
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
    };

    void run();
    /// Stops watching `fd` and closes it; the entry goes.
    void drop(std::map<int, Entry>::iterator it);

    const Limits limits_;
    const Ready ready_;
    int epoll_ = -1;
    int wake_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::map<int, Entry> entries_;
    /// The end of the thread's present wait: an earlier deadline has to wake it.
    std::chrono::steady_clock::time_point waits_until_;
    bool stopping_ = false;
};

}  // namespace lom
