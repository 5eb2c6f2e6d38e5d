// The idle cost of `lom watch` on a site of 999 pages with 50 include files.
//
//   watch_bench                        Google Benchmark: one look at every input of the build
//   watch_bench --idle SECONDS [--poll]  the watch loop with its defaults (change
//                                      notification; --poll: a look at every input each
//                                      500 ms), idle for SECONDS; prints the CPU it used as a
//                                      share of one CPU
//
// The goal is an idle loop under 0.1% of one CPU.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "lom/session.h"
#include "watch/poller.h"
#include "watch/watchloop.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 999;
constexpr int kIncludes = 50;

class QuietReporter : public lom::Reporter {
  public:
    void message(const lom::Origin*, std::string_view) override { ++count; }
    int count = 0;
};

const lom::FixedClock kClock({2004, 3, 5, 0, 0, 0});

void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

/// The site: every page includes one of the 50 snippet files.
fs::path generate() {
    const fs::path dir =
        fs::temp_directory_path() / ("lom-watch-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "inc");
    write_file(dir / "_template.txt",
               "<html><head><title>@TITLE</title></head><body>\r\n<!--BODY HERE-->\r\n"
               "</body></html>\r\n");
    std::string list = "@@1 = Maple Street\r\n";
    for (int p = 1; p <= kPages; ++p) {
        list += "@FILE = page" + std::to_string(p) + "\r\n@TITLE = Page " + std::to_string(p) +
                "\r\n<p>Body of page " + std::to_string(p) + " of @@1.</p>\r\n!++inc/part" +
                std::to_string(p % kIncludes + 1) + ".htm\r\n";
    }
    write_file(dir / "_html.txt", list);
    for (int i = 1; i <= kIncludes; ++i) {
        write_file(dir / "inc" / ("part" + std::to_string(i) + ".htm"),
                   "<p>Snippet " + std::to_string(i) + "</p>\r\n");
    }
    // Saved long before the watch starts, so that the first build is the only one.
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    return dir;
}

struct Site {
    fs::path dir;
    lom::RealFileSystem rfs;
    QuietReporter reporter;
    std::unique_ptr<lom::Session> session;
    std::vector<std::string> always;

    Site() : dir(generate()) {
        rfs.change_dir(dir.string());
        lom::SessionConfig config;
        config.fs = &rfs;
        config.reporter = &reporter;
        config.clock = &kClock;
        config.config_dir = (dir / "config").string() + "/";
        const std::string site = rfs.current_dir();
        always = {site + "_html.txt", site + "_template.txt", config.config_dir + "settings.ini",
                  config.config_dir + "quiz.txt"};
        session = std::make_unique<lom::Session>(std::move(config));
    }
    ~Site() { fs::remove_all(dir); }
};

Site& site() {
    static Site s;
    return s;
}

void BM_PollInputs(benchmark::State& state) {
    Site& s = site();
    const lom::Summary built = s.session->build();
    std::vector<std::string> files = s.always;
    files.insert(files.end(), built.inputs.begin(), built.inputs.end());
    lom::Poller poller;
    poller.watch(files);
    for (auto _ : state) benchmark::DoNotOptimize(poller.poll());
    state.counters["files"] = static_cast<double>(poller.files().size());
}
BENCHMARK(BM_PollInputs)->Unit(benchmark::kMicrosecond);

double cpu_seconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int idle(double seconds, bool poll) {
    Site& s = site();
    lom::WatchOptions options;
    options.poll = poll;
    options.always = s.always;
    options.site_dir = s.rfs.current_dir();
    QuietReporter loop_reporter;
    double cpu_start = 0;
    std::atomic<bool> built{false};
    std::size_t inputs = 0;
    auto wall_start = std::chrono::steady_clock::now();
    lom::WatchLoop loop(options, loop_reporter, [&](const std::vector<std::string>&) {
        lom::Summary summary = s.session->build();
        inputs = summary.inputs.size();
        // The clock starts once the first build is done: only the idle polling counts.
        cpu_start = cpu_seconds();
        wall_start = std::chrono::steady_clock::now();
        built.store(true);
        return summary;
    });
    std::thread stopper([&] {
        while (!built.load()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        loop.stop();
    });
    loop.run();
    stopper.join();
    const double cpu = cpu_seconds() - cpu_start;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    const std::string how = poll
                                ? "polled every " + std::to_string(options.interval.count()) + " ms"
                                : "notified (" + std::to_string(loop.polled().size()) + " polled)";
    std::printf("idle watch of %d pages, %zu inputs, %s: %.4f s CPU in %.1f s, %.3f%% of one CPU\n",
                kPages, inputs, how.c_str(), cpu, wall, 100.0 * cpu / wall);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--idle") == 0) {
        return idle(std::atof(argv[2]), argc >= 4 && std::strcmp(argv[3], "--poll") == 0);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
