// The page writer's own thread: finished pages reach the disk while the next ones are made.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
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

    void submit(PageJob job);
    /// Pages handed over and not yet returned, and their bytes.
    std::size_t backlog() const { return backlog_; }
    std::size_t backlog_bytes() const { return backlog_bytes_; }
    /// Waits until every page handed over is written; they come back in the order given.
    std::deque<PageJob> drain() { return take(true); }
    /// The written pages that no unwritten one comes before, in the order given; waits for
    /// the first page when none is written yet. On a file system that is not for several
    /// threads at once, where the caller's use of it must wait, it waits for every page.
    std::deque<PageJob> take_written() { return take(!fs_.parallel_writes()); }
    /// A buffer of an earlier page, cleared, so that pages reuse their memory.
    std::string take_buffer();
    void give_buffer(std::string buffer);

  private:
    struct Lane {
        std::deque<PageJob*> todo;
        std::condition_variable work;
        bool asleep = false;
        std::thread thread;
    };
    std::deque<PageJob> take(bool all);
    void run(Lane& lane);

    FileSystem& fs_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool waiting_ = false;
    // Every page handed over and not yet returned; a deque keeps the writers' pointers valid.
    std::deque<PageJob> jobs_;
    std::size_t unwritten_ = 0;
    bool stop_ = false;
    std::deque<Lane> lanes_;
    // Touched by the handing thread only.
    std::size_t backlog_ = 0, backlog_bytes_ = 0;
    std::vector<std::string> spare_;
};

}  // namespace lom
