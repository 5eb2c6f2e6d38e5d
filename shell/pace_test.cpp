#include "shell/pace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lom {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

/// Records what reaches the window, on a clock the test moves.
class Window : public PacedReporter {
  public:
    Lines shown;
    int pumps = 0;
    Clock::duration at{};
    void advance(Clock::duration d) { at += d; }

  protected:
    void show_message(const Origin*, std::string_view text) override {
        shown.push_back("box " + std::string(text));
    }
    void show_status(std::string_view text) override {
        shown.push_back("status " + std::string(text));
    }
    void show_directory(std::string_view text) override {
        shown.push_back("dir " + std::string(text));
    }
    void process_events() override { ++pumps; }
    Clock::time_point now() const override { return Clock::time_point{} + 1h + at; }
};

// A build of many pages, a page every 100 us: the displays change once a frame, each pending
// window events runs once a frame, and the last text of each is there when the build ends.
TEST(PacedReporter, ABuildShowsItsProgressOnceAFrameAndItsEnd) {
    Window w;
    w.set_busy(true);
    w.directory("/site");
    for (int page = 1; page <= 1000; ++page) {
        w.status("p" + std::to_string(page) + ".htm");
        w.pump();
        w.advance(100us);
    }
    w.status("1000 files written");
    Lines want = {"dir /site"};
    for (int page = 1; page <= 1000; page += 160)
        want.push_back("status p" + std::to_string(page) + ".htm");
    EXPECT_EQ(w.shown, want);
    EXPECT_EQ(w.pumps, 7);
    w.set_busy(false);
    want.push_back("status 1000 files written");
    EXPECT_EQ(w.shown, want);
    EXPECT_EQ(w.pumps, 7);
}

// Outside a command every text and every pump goes through at once; inside one, a message
// shows the window as it stands first, and each command starts afresh.
TEST(PacedReporter, OutsideACommandAndBeforeAMessageNothingWaits) {
    Window w;
    w.directory("/a");
    w.directory("/b");
    w.pump();
    w.pump();
    EXPECT_EQ(w.shown, (Lines{"dir /a", "dir /b"}));
    EXPECT_EQ(w.pumps, 2);

    w.shown.clear();
    w.set_busy(true);
    w.status("one");
    w.status("two");
    w.directory("/c");
    w.directory("/d");
    w.message(nullptr, "Cannot write");
    EXPECT_EQ(w.shown, (Lines{"status one", "dir /c", "status two", "dir /d", "box Cannot write"}));
    w.set_busy(false);
    w.set_busy(true);
    w.status("three");
    EXPECT_EQ(w.shown.back(), "status three");
    w.status("four");
    w.flush();
    EXPECT_EQ(w.shown.back(), "status four");
    w.set_busy(false);
    EXPECT_EQ(w.shown.back(), "status four");
    EXPECT_EQ(w.shown.size(), 7u);
}

}  // namespace
}  // namespace lom
