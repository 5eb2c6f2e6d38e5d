// The time from starting a program to its first shown window, on the X display of $DISPLAY:
//
//   first_window RUNS PROGRAM [ARGS...]
//
// Each run starts the program, waits for the first window it maps on the screen, notes the
// time, ends it, and prints the median and the range of the runs in milliseconds.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds to the first mapped top-level window, or a negative number when none came.
double one_run(Display* dpy, char** argv) {
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, True);
    const Clock::time_point start = Clock::now();
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::execvp(argv[0], argv);
        ::_exit(127);
    }
    double ms = -1;
    const int fd = ConnectionNumber(dpy);
    while (ms < 0 && Clock::now() - start < std::chrono::seconds(10)) {
        while (XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && !ev.xmap.override_redirect) {
                ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                break;
            }
        }
        if (ms >= 0) break;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        timeval tv{0, 100000};
        ::select(fd + 1, &fds, nullptr, nullptr, &tv);
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) return -1;
    }
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    XSelectInput(dpy, root, NoEventMask);
    XSync(dpy, True);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: first_window RUNS PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        std::fprintf(stderr, "first_window: no X display\n");
        return 1;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = one_run(dpy, argv + 2);
        if (ms < 0) {
            std::fprintf(stderr, "first_window: %s showed no window\n", argv[2]);
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("first shown window: median %.1f ms (%.1f-%.1f ms, %d runs)\n",
                times[times.size() / 2], times.front(), times.back(), runs);
    XCloseDisplay(dpy);
    return 0;
}
