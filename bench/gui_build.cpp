// The desktop program's build beside the command line's, on the X display of $DISPLAY:
//
//   gui_build RUNS SITE LAST LOM LOM_GUI
//
// Each run deletes the pages and lists of SITE (not timed), then times from the start of
// `LOM build SITE` to the moment the file LAST appears in SITE (inotify); then, in LOM_GUI
// started once on SITE, from the click on "Do it!" to the same moment. It prints the medians
// and ranges in milliseconds and their ratio.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool is_output(const std::string& name) {
    return (name.size() > 4 && name.compare(name.size() - 4, 4, ".htm") == 0) ||
           name == "_toc.txt" || name == "_sitemap.txt";
}

void delete_outputs(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return;
    while (const dirent* e = ::readdir(d)) {
        if (is_output(e->d_name)) ::unlink((dir + "/" + e->d_name).c_str());
    }
    ::closedir(d);
}

// Waits up to ten seconds for `name` to be made or moved into the watched directory.
bool wait_for(int fd, const std::string& name) {
    alignas(inotify_event) char buf[65536];
    const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            if (e->len > 0 && name == e->name) return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    return false;
}

void drain(int fd) {
    alignas(inotify_event) char buf[65536];
    while (::read(fd, buf, sizeof buf) > 0) {
    }
}

pid_t spawn(char* const* argv) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(argv[0], argv);
        ::_exit(127);
    }
    return child;
}

// The first top-level window mapped after the program starts.
Window first_window(Display* dpy) {
    const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end) {
        while (XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && !ev.xmap.override_redirect) return ev.xmap.window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

void click(Display* dpy, Window w, int x, int y) {
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(dpy, -1, rx, ry, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
}

void report(const char* what, std::vector<double> t) {
    std::sort(t.begin(), t.end());
    std::printf("%s: median %.1f ms (%.1f-%.1f ms, %zu runs)\n", what, t[t.size() / 2], t.front(),
                t.back(), t.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: gui_build RUNS SITE LAST LOM LOM_GUI\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const std::string site = argv[2], last = argv[3];
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        std::fprintf(stderr, "gui_build: no X display\n");
        return 1;
    }
    const int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0 || inotify_add_watch(fd, site.c_str(), IN_CREATE | IN_MOVED_TO) < 0) return 1;

    std::vector<double> cli, gui;
    for (int i = 0; i < runs; ++i) {
        delete_outputs(site);
        drain(fd);
        char* args[] = {argv[4], const_cast<char*>("build"), const_cast<char*>(site.c_str()),
                        nullptr};
        const Clock::time_point start = Clock::now();
        const pid_t child = spawn(args);
        if (!wait_for(fd, last)) return 1;
        cli.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ::waitpid(child, nullptr, 0);
    }

    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, True);
    char* gui_args[] = {argv[5], const_cast<char*>(site.c_str()), nullptr};
    const pid_t program = spawn(gui_args);
    const Window w = first_window(dpy);
    if (w == 0) return 1;
    // Let the window settle (its first paint, the start-up's checks).
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int i = 0; i < runs; ++i) {
        delete_outputs(site);
        // What the deletion and the last run left is not this run's.
        drain(fd);
        // "Do it!" stands 120 twips (8 pixels) from the left and the top of the window's
        // client area, 1455 x 375 twips in size; the menu bar above it is some 20-30 pixels.
        const Clock::time_point start = Clock::now();
        click(dpy, w, 50, 45);
        if (!wait_for(fd, last)) {
            std::fprintf(stderr, "gui_build: the click built nothing\n");
            ::kill(program, SIGTERM);
            return 1;
        }
        gui.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Until the build has ended and the window is idle again.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ::kill(program, SIGTERM);
    ::waitpid(program, nullptr, 0);
    report("lom build, start to last page", cli);
    report("lom-gui, click on \"Do it!\" to last page", gui);
    std::sort(cli.begin(), cli.end());
    std::sort(gui.begin(), gui.end());
    std::printf("lom-gui / lom build: %.2f\n", gui[gui.size() / 2] / cli[cli.size() / 2]);
    XCloseDisplay(dpy);
    return 0;
}
