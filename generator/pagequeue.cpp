#include "generator/pagequeue.h"

#ifdef __linux__
#include <pthread.h>
#endif

#include <utility>

namespace lom {

namespace {

// Names that may be one file on a disk that folds letter case go to one writer.
std::size_t lane_of(const std::string& path, std::size_t lanes) {
    std::size_t h = 14695981039346656037u;
    for (char c : path) {
        const char folded = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        h = (h ^ static_cast<unsigned char>(folded)) * 1099511628211u;
    }
    return h % lanes;
}

}  // namespace

PageQueue::PageQueue(FileSystem& fs, int writers) : fs_(fs) {
    for (int i = 0; i < std::max(writers, 1); ++i) {
        Lane& lane = lanes_.emplace_back();
        lane.thread = std::thread([this, &lane] { run(lane); });
    }
}

PageQueue::~PageQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    for (Lane& lane : lanes_) lane.work.notify_one();
    for (Lane& lane : lanes_) lane.thread.join();
}

// A writer is woken for a few pages at a time: a wake-up costs the page maker a system call,
// and a writer that has work goes on without one.
constexpr std::size_t kWakeFor = 4;

void PageQueue::submit(PageJob job) {
    ++backlog_;
    backlog_bytes_ += job.bytes.size();
    Lane& lane = lanes_[lane_of(job.path, lanes_.size())];
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
        lane.todo.push_back(&jobs_.back());
        ++unwritten_;
        wake = lane.asleep && lane.todo.size() >= kWakeFor;
    }
    if (wake) lane.work.notify_one();
}

std::deque<PageJob> PageQueue::take(bool all) {
    std::deque<PageJob> out;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (Lane& lane : lanes_) {
            if (lane.asleep && !lane.todo.empty()) lane.work.notify_one();
        }
        waiting_ = true;
        done_.wait(lock,
                   [&] { return all ? unwritten_ == 0 : jobs_.empty() || jobs_.front().written; });
        waiting_ = false;
        while (!jobs_.empty() && jobs_.front().written) {
            backlog_bytes_ -= jobs_.front().bytes.size();
            out.push_back(std::move(jobs_.front()));
            jobs_.pop_front();
        }
    }
    backlog_ -= out.size();
    return out;
}

std::string PageQueue::take_buffer() {
    if (spare_.empty()) return {};
    std::string b = std::move(spare_.back());
    spare_.pop_back();
    b.clear();
    return b;
}

void PageQueue::give_buffer(std::string buffer) { spare_.push_back(std::move(buffer)); }

void PageQueue::run(Lane& lane) {
#ifdef __linux__
    // A name of their own shows the writers apart in top and in a profile.
    pthread_setname_np(pthread_self(), "lom-writer");
#endif
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        lane.asleep = true;
        lane.work.wait(lock, [&] { return stop_ || !lane.todo.empty(); });
        lane.asleep = false;
        if (lane.todo.empty()) return;
        PageJob& job = *lane.todo.front();
        lane.todo.pop_front();
        lock.unlock();
        job.result = job.absent ? fs_.write_new(job.path, job.bytes, &job.why)
                                : fs_.write(job.path, job.bytes, &job.why);
        lock.lock();
        job.written = true;
        --unwritten_;
        if (waiting_) done_.notify_one();
    }
}

}  // namespace lom
