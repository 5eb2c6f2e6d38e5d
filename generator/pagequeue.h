// The page writer's own thread: finished pages reach the disk while the next ones are made.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/filesystem.h"
#include "base/reporter.h"

namespace lom {

/// One finished page on its way to the disk, and what came of writing it.
struct PageJob {
    std::string path;
    std::string bytes;
    /// The "@FILE =" line of its entry, for messages.
    Origin origin;
    /// No file of that name was in the listing of its directory.
    bool absent = false;
    WriteResult result = WriteResult::kFailed;
    std::string why;
    bool written = false;
};

/// Writes pages on a few threads of its own, each page as `FileSystem::write` does (so that a
/// killed run leaves each page absent, old or whole), and gives them back in the order they
/// were handed over. Pages of one name, in any letter case, are written by one thread in that
/// order, so that the last of them is what stays. Nothing else may use the file system while
/// pages are queued (`drain` first), unless its writes may run on several threads at once.
/// "*fs" must remain live while this queue is in use.
class PageQueue {
  public:
    /// `writers` threads; the disk takes in several new files at once faster than one by one.
    PageQueue(FileSystem& fs, int writers);
    /// Writes what is still queued, then ends the threads.
    ~PageQueue();
    PageQueue(const PageQueue&) = delete;
    PageQueue& operator=(const PageQueue&) = delete;

    /// The file system and the number of writers it was made with.
    const FileSystem& file_system() const { return fs_; }
    int writers() const { return static_cast<int>(lanes_.size()); }

    void submit(PageJob job);
    /// Pages handed over and not yet returned, and their bytes.
    std::size_t backlog() const { return backlog_; }
    std::size_t backlog_bytes() const { return backlog_bytes_; }
    /// Waits until every page handed over is written; they come back in the order given.
    /// The queue may then be used again, for other pages and names.
    std::deque<PageJob> drain() { return take(0); }
    /// The written pages that no unwritten one comes before, in the order given; waits until
    /// no more than `keep` pages are left behind them, and for the first page at least. On a
    /// file system that is not for several threads at once, where the caller's use of it
    /// must wait, it waits for every page.
    std::deque<PageJob> take_written(std::size_t keep = SIZE_MAX) {
        return take(fs_.parallel_writes() ? keep : 0);
    }
    /// A buffer of an earlier page, cleared, so that pages reuse their memory.
    std::string take_buffer();
    void give_buffer(std::string buffer);
    /// Runs on a writer's thread after it counts a page as written and before it looks
    /// whether the page maker waits for one, so that a test can hold it there. Set before
    /// the first page is handed over.
    void set_counted_seam(std::function<void()> seam) { counted_seam_ = std::move(seam); }

  private:
    // A writer and the pages it writes. Only the handing thread and this writer take its lock,
    // and each for a moment: the writers share no lock.
    struct Lane {
        std::mutex mutex;
        std::condition_variable work;
        std::vector<PageJob*> todo;
        // Asleep, not napping: the writer waits for a wake-up.
        bool asleep = false;
        bool stop = false;
        // How many of its pages are written, read without the lock.
        std::atomic<std::uint32_t> written{0};
        // How many pages were handed to it; the handing thread's own.
        std::uint32_t handed = 0;
        std::thread thread;
    };
    struct Queued {
        PageJob job;
        Lane* lane;
        /// Its place among the pages of its lane.
        std::uint32_t seq;
    };
    std::deque<PageJob> take(std::size_t keep);
    void run(Lane& lane);

    FileSystem& fs_;
    std::deque<Lane> lanes_;
    // Where the handing thread waits for a written page, and says for which: the writer of
    // that lane wakes it once its count reaches the number, and no other writer does.
    std::mutex done_mutex_;
    std::condition_variable done_;
    std::atomic<bool> waiting_{false};
    std::atomic<Lane*> waited_lane_{nullptr};
    std::atomic<std::uint32_t> waited_count_{0};
    // Every page handed over and not yet returned; a deque keeps the writers' pointers valid.
    // This and what follows are the handing thread's own.
    std::deque<Queued> jobs_;
    // Each name keeps the lane of its first page. New names go round the lanes, which keeps
    // their backlogs even: the oldest page, the one take_written waits for, is then seldom
    // behind a long one.
    std::unordered_map<std::size_t, Lane*> lanes_by_name_;
    std::size_t backlog_ = 0, backlog_bytes_ = 0;
    std::vector<std::string> spare_;
    std::function<void()> counted_seam_;
};

}  // namespace lom
