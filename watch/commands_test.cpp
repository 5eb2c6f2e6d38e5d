// `lom watch` and `lom serve` as a user runs them: a program that keeps running, its status
// lines read as they come, Ctrl-C to end it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "watch/watchloop.h"

// Runs the built program as a child process on a throwaway site and checks what a user would see:
// its status lines, its exit status, the pages it writes and, for `serve`, its HTTP answers. The
// fixture lays out the site and configuration directories, and each test then starts one child on
// them. Status lines come through a pipe and are read in the order printed, so each test is a
// strict script: change a file, read the expected lines, interrupt, read the last line. Standard
// error goes to a file that is compared whole after the child has ended.
extern char** environ;

namespace {

namespace fs = std::filesystem;

void put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

/// A running `lom` whose standard output is read line by line.
class Lom {
  public:
    Lom(const std::vector<std::string>& args, const fs::path& home, const fs::path& err) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child performs these actions in the order they are added. Standard input is empty,
        // standard output is the pipe, and standard error is a fresh file.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // This is the child's whole environment; nothing is inherited from the test run, so a
        // developer's own settings cannot change the result.
        std::vector<std::string> env = {"SOURCE_DATE_EPOCH=1078491600", "LOM_HOME=" + home.string(),
                                        "HOME=" + home.string(), "PATH=/usr/bin:/bin", "LANG=C"};
        std::vector<std::string> argv = {LOM_CLI};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> envp, argp;
        // The pointers are taken only once both vectors are complete, since growing a vector can
        // move its strings and leave earlier pointers dangling. The null entries end the arrays,
        // as posix_spawn requires.
        for (auto& e : env) envp.push_back(e.data());
        for (auto& a : argv) argp.push_back(a.data());
        envp.push_back(nullptr);
        argp.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, LOM_CLI, &actions, nullptr, argp.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // With the parent's write end closed, a read reports end of file once the child is gone,
        // rather than waiting for more.
        out_ = fds[0];
    }
    ~Lom() {
        // After interrupt() the child is already reaped and `pid_` is -1; kill with -1 would
        // signal every process the user may signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }

    /// The next line of standard output; "<none>" when none comes within a few seconds.
    std::string line() {
        // The deadline is set once per call, so output that trickles in without a line end does
        // not extend it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            // The buffer is searched before reading because one read can bring several lines; the
            // rest stays for the next call.
            const std::size_t nl = buf_.find('\n');
            if (nl != std::string::npos) {
                std::string l = buf_.substr(0, nl);
                buf_.erase(0, nl + 1);
                return l;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd p{out_, POLLIN, 0};
            // The time left is tested first because a negative timeout would make poll wait
            // without end.
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                return "<none>";
            }
            char chunk[256];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) return "<none>";
            buf_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    /// Sends Ctrl-C; the exit status.
    int interrupt() {
        ::kill(pid_, SIGINT);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // Only the process is gone: the pipe stays open, so line() can still fetch what was
        // printed before the exit.
        pid_ = -1;
        // Death by a signal is told apart from a normal exit: ended by SIGINT (2) itself, the
        // child would give 130.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buf_;
};

class Commands : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests running at the same time out of each
        // other's directories.
        dir_ = fs::temp_directory_path() /
               ("lom-commands-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "site");
        fs::create_directories(dir_ / "config");
        put(dir_ / "site/_template.txt", "<html><body>\r\n<!--BODY HERE-->\r\n</body></html>\r\n");
        put(dir_ / "site/_html.txt", "@FILE = index\r\n@TITLE = Home\r\n!++inc.htm\r\n");
        put(dir_ / "site/inc.htm", "first");
        // Lies beside the site directory, not in it: a real file for the requests that try to
        // climb out.
        put(dir_ / "secret.txt", "secret");
        // The files are dated an hour back so that a rewrite during the test gets a clearly
        // different time, even where file times are coarse.
        for (const char* f : {"_template.txt", "_html.txt", "inc.htm"}) {
            fs::last_write_time(dir_ / "site" / f,
                                fs::file_time_type::clock::now() - std::chrono::hours(1));
        }
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string err() const {
        std::ifstream in(dir_ / "stderr", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    /// What `lom watch` says first: how it learns of changes in each folder.
    std::string watching() const {
        return "Watching " + (dir_ / "config").string() +
               "/: the system tells of its changes\nWatching the site directory: the system "
               "tells of its changes\n";
    }

    fs::path dir_;
};

/// A status line without the time of day it starts with; "no time: LINE" without one.
std::string untimed(const std::string& line) {
    // "12:34:56 watch ended" passes and becomes "watch ended". The length is tested first, so the
    // indexing stays within the line.
    const bool timed = line.size() > 9 && line[2] == ':' && line[5] == ':' && line[8] == ' ' &&
                       std::isdigit(static_cast<unsigned char>(line[0])) &&
                       std::isdigit(static_cast<unsigned char>(line[7]));
    return timed ? line.substr(9) : "no time: " + line;
}

TEST_F(Commands, WatchRebuildsOnAChangeAndEndsOnCtrlC) {
    // The tests run with SOURCE_DATE_EPOCH set: the pages' dates are fixed, the watch's times
    // are the clock's.
    const std::string before = lom::status_time();
    Lom lom({"watch", "--interval", "20", (dir_ / "site").string()}, dir_ / "config",
            dir_ / "stderr");
    const std::string first = lom.line();
    const std::string after = lom::status_time();
    EXPECT_EQ(untimed(first), "1 files written");
    const std::string at = first.substr(0, 8);
    // Times of fixed width compare as text in clock order. Over midnight, say 23:59:59 to
    // 00:00:01, `before` is the greater and the check is passed over.
    EXPECT_TRUE(before > after || (before <= at && at <= after))
        << at << " is not between " << before << " and " << after;
    put(dir_ / "site/inc.htm", "second");
    EXPECT_EQ(untimed(lom.line()), "changed: inc.htm");
    EXPECT_EQ(untimed(lom.line()), "1 files written");
    EXPECT_EQ(lom.interrupt(), 0);
    EXPECT_EQ(untimed(lom.line()), "watch ended");
    EXPECT_EQ(err(), watching());
    std::ifstream page(dir_ / "site/index.htm", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(page), {}),
              "<html><body>\r\n<!--BODY HERE-->\r\nsecond\r\n</body></html>\r\n");
}

TEST_F(Commands, ServeShowsPagesRefusesWhatLiesOutsideAndReloadsAfterABuild) {
    // Port 0 lets the system pick a free port; the real number is read from the first status line.
    Lom lom({"serve", "--port", "0", "--interval", "20", (dir_ / "site").string()}, dir_ / "config",
            dir_ / "stderr");
    const std::string serving = lom.line();
    const std::string prefix = "Serving http://127.0.0.1:";
    ASSERT_EQ(serving.compare(0, prefix.size(), prefix), 0) << serving;
    const int port = std::stoi(serving.substr(prefix.size()));
    EXPECT_EQ(untimed(lom.line()), "1 files written");

    httplib::Client client("127.0.0.1", port);
    auto page = client.Get("/index.htm");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("first"), std::string::npos) << page->body;
    EXPECT_NE(page->body.find("<script>(function () { var since = 1;"), std::string::npos)
        << page->body;
    // The same climb spelled plainly, with encoded dots and with an encoded slash.
    for (const char* outside : {"/../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt"}) {
        auto res = client.Get(outside);
        ASSERT_TRUE(res) << outside;
        EXPECT_EQ(res->status, 404) << outside;
    }

    // `connected` is fulfilled by the stream's first bytes, so the file is changed only when the
    // reader is already listening.
    std::promise<void> connected;
    std::promise<std::string> event;
    std::thread reader([&] {
        httplib::Client events("127.0.0.1", port);
        std::string seen;
        bool first = true;
        events.Get("/_lom/events?since=1", [&](const char* data, std::size_t n) {
            seen.append(data, n);
            // Guarded by `first` because a promise set twice throws.
            if (first) connected.set_value();
            first = false;
            // Data may arrive in pieces, so the search covers all text so far; returning false
            // ends the request and lets the thread finish.
            if (seen.find("event: reload") == std::string::npos) return true;
            event.set_value(seen);
            return false;
        });
    });
    connected.get_future().wait();
    put(dir_ / "site/inc.htm", "second");
    EXPECT_EQ(untimed(lom.line()), "changed: inc.htm");
    EXPECT_EQ(untimed(lom.line()), "1 files written");
    auto got = event.get_future();
    ASSERT_EQ(got.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // The page carried `since = 1` after the first build; the event after the second carries 2.
    EXPECT_EQ(got.get(), "retry: 1000\n\nevent: reload\ndata: 2\n\n");
    reader.join();
    auto again = client.Get("/index.htm");
    ASSERT_TRUE(again);
    EXPECT_NE(again->body.find("second"), std::string::npos) << again->body;

    EXPECT_EQ(lom.interrupt(), 0);
    EXPECT_EQ(untimed(lom.line()), "watch ended");
    EXPECT_EQ(err(), watching());
}

}  // namespace
