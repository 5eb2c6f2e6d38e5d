#include "generator/pagequeue.h"

#ifdef __linux__
#include <pthread.h>
#endif

#include <algorithm>
#include <chrono>
#include <utility>

namespace lom {

namespace {

// Names that may be one file on a disk that folds letter case are one name to the queue (two
// names of one hash merely share a writer).
std::size_t folded_name(const std::string& path) {
    std::size_t h = 14695981039346656037u;
    for (char c : path) {
        const char folded = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        h = (h ^ static_cast<unsigned char>(folded)) * 1099511628211u;
    }
    return h;
}

// A writer with nothing to do naps for about a millisecond before it sleeps: a nap ends by
// itself, while waking a sleeper costs the page maker a system call of some 10 us (measured
// on a virtual machine), about what it takes to make a page.
constexpr std::chrono::microseconds kNap{20};
constexpr int kNaps = 20;

}  // namespace

PageQueue::PageQueue(FileSystem& fs, int writers) : fs_(fs) {
    for (int i = 0; i < std::max(writers, 1); ++i) {
        Lane& lane = lanes_.emplace_back();
        lane.thread = std::thread([this, &lane] { run(lane); });
    }
}

PageQueue::~PageQueue() {
    for (Lane& lane : lanes_) {
        {
            std::lock_guard<std::mutex> lock(lane.mutex);
            lane.stop = true;
            lane.asleep = false;
        }
        lane.work.notify_one();
    }
    for (Lane& lane : lanes_) lane.thread.join();
}

void PageQueue::submit(PageJob job) {
    ++backlog_;
    backlog_bytes_ += job.bytes.size();
    auto [it, added] = lanes_by_name_.try_emplace(folded_name(job.path), nullptr);
    if (added) it->second = &lanes_[(lanes_by_name_.size() - 1) % lanes_.size()];
    Lane& lane = *it->second;
    jobs_.push_back({std::move(job), &lane, lane.handed++});
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(lane.mutex);
        lane.todo.push_back(&jobs_.back().job);
        // A napping writer finds the page itself.
        wake = std::exchange(lane.asleep, false);
    }
    if (wake) lane.work.notify_one();
}

std::deque<PageJob> PageQueue::take(std::size_t keep) {
    const auto wait_for = [this](Lane& lane, std::uint32_t pages) {
        if (lane.written.load() >= pages) return;
        // The page waited for must not wait for a nap to end.
        {
            std::lock_guard<std::mutex> lock(lane.mutex);
            lane.asleep = false;
        }
        lane.work.notify_one();
        // Said before the count is looked at: a writer that counts a page after the look
        // then sees that it must wake this thread.
        std::unique_lock<std::mutex> lock(done_mutex_);
        waited_lane_.store(&lane);
        waited_count_.store(pages);
        waiting_.store(true);
        done_.wait(lock, [&] { return lane.written.load() >= pages; });
        waiting_.store(false);
    };
    if (keep == 0) {
        for (Lane& lane : lanes_) wait_for(lane, lane.handed);
    } else if (!jobs_.empty()) {
        // Every page up to the last that may stay behind, each lane up to its last one there.
        const std::size_t upto = jobs_.size() > keep ? jobs_.size() - keep : 1;
        for (std::size_t i = upto; i-- > 0;) {
            const Queued& q = jobs_[i];
            if (q.lane->written.load() <= q.seq) wait_for(*q.lane, q.seq + 1);
        }
    }
    std::deque<PageJob> out;
    while (!jobs_.empty() && jobs_.front().lane->written.load() > jobs_.front().seq) {
        backlog_bytes_ -= jobs_.front().job.bytes.size();
        out.push_back(std::move(jobs_.front().job));
        out.back().written = true;
        jobs_.pop_front();
    }
    backlog_ -= out.size();
    // Nothing is queued: a name's next page may go to any writer.
    if (jobs_.empty()) lanes_by_name_.clear();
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
    std::vector<PageJob*> batch;
    std::unique_lock<std::mutex> lock(lane.mutex);
    for (;;) {
        for (int naps = 0; lane.todo.empty(); ++naps) {
            if (lane.stop) return;
            if (naps < kNaps) {
                lane.work.wait_for(lock, kNap);
            } else {
                lane.asleep = true;
                lane.work.wait(lock, [&] { return !lane.asleep; });
            }
        }
        // All that is queued at once, so that the lock is soon the handing thread's again.
        batch.swap(lane.todo);
        lock.unlock();
        for (PageJob* job : batch) {
            job->result = job->absent ? fs_.write_new(job->path, job->bytes, &job->why)
                                      : fs_.write(job->path, job->bytes, &job->why);
            // From here the page may be taken, and gone.
            lane.written.fetch_add(1);
            if (counted_seam_) counted_seam_();
            // Only a handing thread that waits for this page costs a writer the lock. Taking
            // it first makes sure the waiter sleeps already, or looks at the count again.
            if (waiting_.load() && waited_lane_.load() == &lane &&
                lane.written.load() >= waited_count_.load()) {
                { const std::lock_guard<std::mutex> waiter(done_mutex_); }
                done_.notify_one();
            }
        }
        batch.clear();
        lock.lock();
    }
}

}  // namespace lom
