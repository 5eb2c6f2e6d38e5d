// `lom serve` under load: a page's time while 100 open pages hold their reload streams, and
// 2000 page requests from 50 clients at once (each over its kept-alive connection, as a
// browser's). Then wrk's own figures, when wrk is installed. Last, slow clients: a page's
// time with 256 streams and 100 connections that sent half a request, a new stream's after
// one was closed, and how long Ctrl-C takes in that state.
//
//   serve_bench LOM...   every LOM program given (a build of another version too)
#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Starts each given server on one temporary site and prints timings for it under growing load. For
// each program, `bench` owns one `Server`, whose constructor learns the port that the later
// clients connect to. `Stream` and `HalfRequest` are raw sockets whose lifetime is the load: they
// stay connected until destroyed, so each phase runs on top of what earlier phases left open.
// Timings gather in `Figures` and go out through `print`. The order of the phases therefore
// matters, and the interrupt comes last because it ends the server.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

// 50 clients times 40 requests make the 2000 pages. The printed labels spell out 100, 50 and 2000
// as text, so they need changing along with these values.
constexpr int kStreams = 100;
constexpr int kClients = 50;
constexpr int kRequestsEach = 40;

void put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

double ms_since(Steady::time_point t) {
    return std::chrono::duration<double, std::milli>(Steady::now() - t).count();
}

/// A running `lom serve` and the port it said it serves on.
struct Server {
    pid_t pid = -1;
    // Stays 0 when the server could not be started or never printed its address; `bench` tests for
    // that.
    int port = 0;

    Server(const std::string& lom, const fs::path& dir) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> words = {lom, "serve", "--port", "0", dir.string()};
        std::vector<std::string> vars = {"LOM_HOME=" + (dir / "config").string()};
        for (char** e = environ; *e != nullptr; ++e) vars.push_back(*e);
        // These arrays point into the strings of `words` and `vars`, so both vectors must be
        // complete before the pointers are taken and must outlive the spawn. Each array ends in a
        // null pointer, as posix_spawn requires.
        std::vector<char*> argv, envp;
        for (std::string& w : words) argv.push_back(w.data());
        for (std::string& v : vars) envp.push_back(v.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        // The path is used as given, without a search of PATH.
        if (posix_spawn(&pid, lom.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid = -1;
        }
        // The parent's copy of the write end has to go, or the read below would never see the end
        // of the file when the child exits early.
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string out;
        const std::string prefix = "Serving http://127.0.0.1:";
        char buf[256];
        pollfd p{fds[0], POLLIN, 0};
        // While the prefix is missing, the inner find gives npos and the outer one then gives npos
        // too, so reading goes on until a line end follows the prefix. That way a port number
        // split over two reads is complete before it is parsed. The 5 s limit applies to each
        // wait, not to the whole start.
        while (out.find('\n', out.find(prefix)) == std::string::npos && ::poll(&p, 1, 5000) > 0) {
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<std::size_t>(n));
        }
        ::close(fds[0]);
        const std::size_t at = out.find(prefix);
        if (at != std::string::npos) port = std::atoi(out.c_str() + at + prefix.size());
    }
    ~Server() { interrupt(); }
    /// Sends Ctrl-C and waits for the end; the milliseconds that took.
    double interrupt() {
        // Also makes a second call harmless, such as the destructor's after `bench` has already
        // interrupted. A kill with pid -1 would signal every process the user may signal.
        if (pid <= 0) return 0;
        const auto t0 = Steady::now();
        ::kill(pid, SIGINT);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
        return ms_since(t0);
    }
};

/// A client that sent half a request and then says nothing.
struct HalfRequest {
    int fd = -1;
    explicit HalfRequest(int port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
        // The blank line that ends the headers is left out, so the request stays incomplete for as
        // long as the socket is open.
        const std::string req = "GET /page2.htm HTTP/1.1\r\nHost: x\r\n";
        (void)!::write(fd, req.data(), req.size());
    }
    ~HalfRequest() { ::close(fd); }
};

/// A reload stream as an open page holds it.
struct Stream {
    int fd = -1;
    explicit Stream(int port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
        const std::string req =
            "GET /_lom/events?since=1 HTTP/1.1\r\nHost: x\r\nAccept: text/event-stream\r\n\r\n";
        (void)!::write(fd, req.data(), req.size());
    }
    ~Stream() { ::close(fd); }
    /// True when the stream's first bytes come within `ms`.
    bool opened(int ms) const {
        pollfd p{fd, POLLIN, 0};
        char buf[512];
        // The received bytes are consumed, so a second call on the same stream would wait for new
        // ones.
        return ::poll(&p, 1, ms) > 0 && ::recv(fd, buf, sizeof buf, 0) > 0;
    }
};

// Times of the successful requests in the order they finished, with failures counted apart and
// never timed.
struct Figures {
    std::vector<double> ms;
    int failed = 0;
};

// Takes a copy because it sorts; the caller's times keep their order.
void print(const char* what, Figures f) {
    std::sort(f.ms.begin(), f.ms.end());
    if (f.ms.empty()) {
        std::printf("  %-44s every one failed (%d)\n", what, f.failed);
        return;
    }
    // With 200 times, the median is index 100 and the 99% figure index 198. With 10 times they are
    // indexes 5 and 9, so the 99% figure equals the highest.
    std::printf("  %-44s median %6.2f ms, 99%% %6.2f, highest %7.2f, %zu ok, %d failed\n", what,
                f.ms[f.ms.size() / 2], f.ms[f.ms.size() * 99 / 100], f.ms.back(), f.ms.size(),
                f.failed);
}

/// One page at a time; a new connection each (`kept` false) or one kept-alive connection.
Figures pages_one_by_one(int port, bool kept, int count, int timeout_s = 2) {
    Figures f;
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    // Three failures in all end the run, so a server that does not answer costs a few timeouts
    // rather than `count` of them.
    for (int i = 0; i < count && f.failed < 3; ++i) {
        // Replacing the client drops the former connection. The new one is made inside Get, so its
        // cost is part of the measured time.
        if (!kept) client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_keep_alive(kept);
        client->set_read_timeout(timeout_s, 0);
        client->set_connection_timeout(timeout_s, 0);
        const auto t0 = Steady::now();
        auto res = client->Get("/page2.htm");
        if (res && res->status == 200) {
            f.ms.push_back(ms_since(t0));
        } else {
            ++f.failed;
        }
    }
    return f;
}

void bench(const std::string& lom, const fs::path& dir) {
    std::printf("%s serve\n", lom.c_str());
    Server server(lom, dir);
    if (server.port == 0) {
        std::printf("  did not start\n");
        return;
    }
    print("a page, new connection, nothing else open", pages_one_by_one(server.port, false, 200));
    print("a page, kept-alive connection, nothing open", pages_one_by_one(server.port, true, 50));
    // Held by pointer because a copied Stream would close the same descriptor twice, and a growing
    // vector would make such copies.
    std::vector<std::unique_ptr<Stream>> streams;
    for (int i = 0; i < kStreams; ++i) streams.push_back(std::make_unique<Stream>(server.port));
    int open = 0;
    // Until one stream has answered, each is given 2 s; after that 200 ms is enough, which bounds
    // the wait when many stay silent.
    for (const auto& s : streams) open += s->opened(open == 0 ? 2000 : 200) ? 1 : 0;
    std::printf("  reload streams open: %d of %d\n", open, kStreams);
    print("a page, new connection, 100 streams open", pages_one_by_one(server.port, false, 200));
    print("a page, kept-alive connection, 100 streams", pages_one_by_one(server.port, true, 200));

    Figures all;
    std::mutex m;
    const auto t0 = Steady::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", server.port);
            client.set_keep_alive(true);
            client.set_read_timeout(2, 0);
            client.set_connection_timeout(2, 0);
            for (int r = 0; r < kRequestsEach; ++r) {
                const auto t = Steady::now();
                auto res = client.Get("/page2.htm");
                // Locked after the answer has come, so the requests themselves run side by side;
                // it guards `all`, which the threads share.
                std::lock_guard<std::mutex> lock(m);
                if (res && res->status == 200) {
                    all.ms.push_back(ms_since(t));
                } else {
                    ++all.failed;
                    // A client gives up at its first failure, so the ok and failed counts can add
                    // up to less than 2000.
                    break;
                }
            }
        });
    }
    for (std::thread& t : clients) t.join();
    const double wall = ms_since(t0);
    print("2000 pages from 50 clients at once, each", all);
    std::printf("  %-44s %.0f ms in all\n", "", wall);

    if (::system("command -v wrk >/dev/null 2>&1") == 0) {
        const std::string cmd =
            "wrk -t4 -c50 -d3s --timeout 2s http://127.0.0.1:" + std::to_string(server.port) +
            "/page2.htm | grep -E 'Latency|Requests/sec|errors|requests in'";
        std::printf("  wrk, 50 connections for 3 s, 100 streams open:\n");
        // wrk's output reaches the terminal or file from another process; without the flush, text
        // still buffered here could appear after it.
        std::fflush(stdout);
        (void)!::system(cmd.c_str());
    }

    // Slow clients: the bound's 256 streams, and 100 connections with half a request each.
    while (streams.size() < 256) streams.push_back(std::make_unique<Stream>(server.port));
    // The first 100 were counted earlier and their opening bytes already read, so just the 156 new
    // ones are added to `open`.
    for (std::size_t i = kStreams; i < streams.size(); ++i) open += streams[i]->opened(200);
    std::vector<std::unique_ptr<HalfRequest>> halves;
    for (int i = 0; i < 100; ++i) halves.push_back(std::make_unique<HalfRequest>(server.port));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::printf("  reload streams open: %d of 256, 100 half requests\n", open);
    // The longer limit of 30 s lets a slow answer show up as a time instead of a failure.
    const Figures slow = pages_one_by_one(server.port, false, 10, 30);
    if (!slow.ms.empty())
        std::printf("  %-44s %.2f ms\n", "the first page, slow clients", slow.ms[0]);
    print("a page, new connection, slow clients", slow);
    // A closed tab's stream frees its place for the next.
    streams.pop_back();
    const auto closed = Steady::now();
    // Remains -1 when no try succeeds, which selects the "not within 20 s" text.
    double took = -1;
    // Each turn makes a fresh connection, which closes at the end of the turn if it did not get
    // the expected retry line. The time runs from the closing of the old stream, so failed tries
    // and the pauses between them are included.
    while (ms_since(closed) < 20000) {
        Stream next(server.port);
        std::string got;
        char buf[512];
        pollfd p{next.fd, POLLIN, 0};
        while (got.find("retry: ") == std::string::npos && ::poll(&p, 1, 2000) > 0) {
            const ssize_t n = ::recv(next.fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        if (got.find("retry: 1000") != std::string::npos) {
            took = ms_since(closed);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (took < 0) {
        std::printf("  %-44s not within 20 s\n", "a new stream after one closed");
    } else {
        std::printf("  %-44s %.1f ms\n", "a new stream after one closed", took);
    }
    // `streams` and `halves` are still in scope here, so their connections are open while the
    // server shuts down.
    std::printf("  %-44s %.1f ms\n", "Ctrl-C to the end, slow clients open", server.interrupt());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: serve_bench LOM...\n");
        return 2;
    }
    // A write to a socket the server has closed then returns an error instead of ending the bench.
    // Ignored signals stay ignored in spawned programs, so the servers start with this setting
    // too.
    std::signal(SIGPIPE, SIG_IGN);
    const fs::path dir =
        fs::temp_directory_path() / ("lom-serve-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    put(dir / "_template.txt",
        "<html><head><title>@TITLE</title></head><body>\r\n<!--BODY HERE-->\r\n"
        "</body></html>\r\n");
    std::string list;
    // Three pages of about 2 KB each; the requests all ask for the second.
    for (int p = 1; p <= 3; ++p) {
        list += "@FILE = page" + std::to_string(p) + "\r\n@TITLE = Page " + std::to_string(p) +
                "\r\n<p>" + std::string(2000, 'x') + "</p>\r\n";
    }
    put(dir / "_html.txt", list);
    for (int i = 1; i < argc; ++i) bench(argv[i], dir);
    fs::remove_all(dir);
    return 0;
}
