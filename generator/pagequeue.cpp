#include "generator/pagequeue.h"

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

void PageQueue::submit(PageJob job) {
    backlog_bytes_ += job.bytes.size();
    Lane& lane = lanes_[lane_of(job.path, lanes_.size())];
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
        lane.todo.push_back(&jobs_.back());
        ++unwritten_;
    }
    lane.work.notify_one();
}

std::deque<PageJob> PageQueue::drain() {
    std::deque<PageJob> out;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return unwritten_ == 0; });
        out.swap(jobs_);
    }
    backlog_bytes_ = 0;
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
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        lane.work.wait(lock, [&] { return stop_ || !lane.todo.empty(); });
        if (lane.todo.empty()) return;
        PageJob& job = *lane.todo.front();
        lane.todo.pop_front();
        lock.unlock();
        job.result = job.absent ? fs_.write_new(job.path, job.bytes, &job.why)
                                : fs_.write(job.path, job.bytes, &job.why);
        lock.lock();
        if (--unwritten_ == 0) done_.notify_all();
    }
}

}  // namespace lom
