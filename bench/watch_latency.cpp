// The time from an editor's save to the rewritten page: `lom watch` with its defaults, and
// `hugo --watch` (when installed) on the same three-page site. Each save writes the page
// list (or Hugo's page) to a temporary file and renames it over the old one, as vim, gedit
// and most IDEs do; the clock stops when the output page holds the new text.
//
//   watch_latency [--saves N] LOM...   every LOM program given (a build of another version
//                                       too), then Hugo; prints median, lowest and highest
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Measures how long a running watcher takes to turn a saved source file into a page with the new
// text. For each tool a fresh site is written, the watcher is started in the background, and its
// first build is awaited before any save is timed. The measure function then saves a new text
// again and again and reads the output page until that text appears. A Site ties together the
// source, the page and the function that makes the source, so one loop serves both tools. A median
// of 0 stands for no result throughout.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

void put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

/// Saved as an editor saves: a temporary file beside it, renamed over it.
void save(const fs::path& p, const std::string& bytes) {
    // The temporary file lies in the same directory, here "_html.txt.swp", because a rename
    // replaces the old file in one step only within one file system.
    const fs::path tmp = p.string() + ".swp";
    put(tmp, bytes);
    fs::rename(tmp, p);
}

// A file that cannot be opened gives an empty string, which lets wait_for look for a page before
// it exists.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words = args, vars = env;
    // The caller's variables come first, as getenv commonly returns the first entry of a name. The
    // lists must be full before the pointers below are taken.
    for (char** e = environ; *e != nullptr; ++e) vars.push_back(*e);
    std::vector<char*> argv, envp;
    for (std::string& w : words) argv.push_back(w.data());
    for (std::string& v : vars) envp.push_back(v.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = -1;
    // The "p" form searches PATH, so the bare name "hugo" works; a name with a slash is used as it
    // stands.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Needs a `pid` above 0, since kill treats 0 and negative numbers as groups of processes. It
// blocks until the child has exited, so the next run does not compete with it.
void end(pid_t pid) {
    ::kill(pid, SIGINT);
    ::waitpid(pid, nullptr, 0);
}

/// Waits until `page` holds `text`; the milliseconds since `from`, or -1 after 5 s.
double wait_for(const fs::path& page, const std::string& text, Steady::time_point from) {
    const auto until = from + std::chrono::seconds(5);
    while (Steady::now() < until) {
        // A page caught half written simply lacks the text and is read again on the next turn.
        if (slurp(page).find(text) != std::string::npos) {
            return std::chrono::duration<double, std::milli>(Steady::now() - from).count();
        }
        // This pause limits how finely the latency is measured: a page can be ready for about 0.2
        // ms, plus the time of a read, before it is noticed.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return -1;
}

struct Site {
    fs::path source;  ///< the file a save rewrites
    fs::path page;    ///< the page it shows in
    std::string (*text)(const std::string& mark);
};

// Only the second page depends on `mark`; a save leaves the text of the other two as it was.
std::string lom_list(const std::string& mark) {
    return "@FILE = page1\r\n@TITLE = One\r\n<p>First page.</p>\r\n"
           "@FILE = page2\r\n@TITLE = Two\r\n<p>" +
           mark + "</p>\r\n@FILE = page3\r\n@TITLE = Three\r\n<p>Third page.</p>\r\n";
}

std::string hugo_page(const std::string& mark) { return "---\ntitle: Two\n---\n\n" + mark + "\n"; }

/// Saves `saves` times, a quiet moment before each; the latencies in ms.
std::vector<double> measure(const Site& site, int saves) {
    std::vector<double> out;
    for (int i = 0; i < saves; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The number makes each text new, so the page left by the save before cannot end the wait
        // early.
        const std::string mark = "Saved text number " + std::to_string(i) + ".";
        // Taken before the save, so writing the temporary file and renaming it count towards the
        // latency.
        const auto t0 = Steady::now();
        save(site.source, site.text(mark));
        const double ms = wait_for(site.page, mark, t0);
        // A save that times out is left out of the figures, not entered as 5000 ms, so fewer saves
        // than asked for may be reported.
        if (ms < 0) {
            std::fprintf(stderr, "save %d never showed in %s\n", i, site.page.c_str());
            continue;
        }
        out.push_back(ms);
    }
    return out;
}

double report(const std::string& what, std::vector<double> ms) {
    if (ms.empty()) {
        std::printf("%-40s no page came\n", what.c_str());
        return 0;
    }
    std::sort(ms.begin(), ms.end());
    // With 21 saves this is element 10, the true middle; with an even count such as 20 it is the
    // higher of the two middle values.
    const double median = ms[ms.size() / 2];
    std::printf("%-40s median %6.1f ms, lowest %6.1f, highest %6.1f (%zu saves)\n", what.c_str(),
                median, ms.front(), ms.back(), ms.size());
    return median;
}

double run_lom(const std::string& lom, const fs::path& root, int saves) {
    const fs::path dir = root / "lom";
    // Programs share this directory in turn. A page2.htm left by the one before already holds
    // "Second page." and would pass for the first build of this one.
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    put(dir / "_template.txt",
        "<html><head><title>@TITLE</title></head><body>\r\n<!--BODY HERE-->\r\n"
        "</body></html>\r\n");
    put(dir / "_html.txt", lom_list("Second page."));
    const pid_t pid =
        spawn({lom, "watch", dir.string()}, {"LOM_HOME=" + (dir / "config").string()});
    if (pid < 0 || wait_for(dir / "page2.htm", "Second page.", Steady::now()) < 0) {
        std::fprintf(stderr, "%s watch did not build\n", lom.c_str());
        // The child may be running although no page came, and must be ended before the directory
        // is used again.
        if (pid > 0) end(pid);
        return 0;
    }
    const double median =
        report(lom + " watch", measure({dir / "_html.txt", dir / "page2.htm", lom_list}, saves));
    end(pid);
    return median;
}

double run_hugo(const fs::path& root, int saves) {
    const fs::path dir = root / "hugo";
    fs::remove_all(dir);
    fs::create_directories(dir / "content");
    fs::create_directories(dir / "layouts/_default");
    // uglyURLs puts the page at public/page2.html, the path waited for below, where Hugo would
    // otherwise write public/page2/index.html. The disabled kinds keep its work close to the three
    // pages.
    put(dir / "config.toml",
        "baseURL = \"http://localhost/\"\ntitle = \"Bench\"\nuglyURLs = true\n"
        "disableKinds = [\"taxonomy\", \"term\", \"RSS\", \"sitemap\", \"robotsTXT\", \"404\"]\n");
    const std::string layout =
        "<html><head><title>{{ .Title }}</title></head><body>\n{{ .Content }}\n</body></html>\n";
    put(dir / "layouts/_default/single.html", layout);
    put(dir / "layouts/_default/list.html", layout);
    put(dir / "layouts/index.html", layout);
    put(dir / "content/page1.md", "---\ntitle: One\n---\n\nFirst page.\n");
    put(dir / "content/page2.md", hugo_page("Second page."));
    put(dir / "content/page3.md", "---\ntitle: Three\n---\n\nThird page.\n");
    const pid_t pid = spawn({"hugo", "--watch", "--source", dir.string()}, {});
    if (pid < 0 || wait_for(dir / "public/page2.html", "Second page.", Steady::now()) < 0) {
        std::fprintf(stderr, "hugo --watch did not build\n");
        if (pid > 0) end(pid);
        return 0;
    }
    // Hugo builds once more as its watch starts; let that pass.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double median =
        report("hugo --watch",
               measure({dir / "content/page2.md", dir / "public/page2.html", hugo_page}, saves));
    end(pid);
    return median;
}

bool have_hugo() {
    const char* path = std::getenv("PATH");
    // An unset PATH is read as empty and yields no directories, so the answer is false.
    std::istringstream dirs(path != nullptr ? path : "");
    for (std::string d; std::getline(dirs, d, ':');) {
        if (!d.empty() && ::access((fs::path(d) / "hugo").c_str(), X_OK) == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    int saves = 21;
    std::vector<std::string> loms;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--saves") == 0 && i + 1 < argc) {
            // The increment steps over the number, so it is not taken for a program name on the
            // next turn.
            saves = std::atoi(argv[++i]);
        } else {
            loms.push_back(argv[i]);
        }
    }
    if (loms.empty()) {
        std::fprintf(stderr, "usage: watch_latency [--saves N] LOM...\n");
        return 2;
    }
    const fs::path root =
        fs::temp_directory_path() / ("lom-watch-latency-" + std::to_string(::getpid()));
    double lom = 0;
    // Each program overwrites the result of the one before, so the last one named is compared with
    // Hugo.
    for (const std::string& l : loms) lom = run_lom(l, root, saves);
    if (have_hugo()) {
        const double hugo = run_hugo(root, saves);
        // A 0 from either side means no figure, and a ratio would then be meaningless or a
        // division by zero. Medians of 20 and 80 ms print 0.25.
        if (hugo > 0 && lom > 0) {
            std::printf("last lom / hugo: %.2f (goal at most 0.5)\n", lom / hugo);
        }
    } else {
        std::printf("hugo is not installed: skipped\n");
    }
    fs::remove_all(root);
    return 0;
}
