// The build against its floor: writing the same bytes to the same 999 files.
//
//   build_bench                      Google Benchmark runs (plain and macro-heavy sites)
//   build_bench --generate DIR [--macros]   writes the benchmark site into DIR
//   build_bench --generate DIR --hugo        writes the same pages as a Hugo site
//   build_bench --generate-group DIR SITES PAGES   a group of SITES sites of PAGES pages
//
// The figure that matters is the ratio of BM_Build to BM_Floor of the same variant, since the
// machine's speed drifts; bench/run.sh prints it with the peak memory of `lom build`.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/config.h"
#include "base/filesystem.h"
#include "base/reporter.h"
#include "generator/build.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 999;
constexpr int kBodyLines = 30;

std::string page_list(bool macros, int pages = kPages) {
    std::string s;
    s += "@@1 = Maple Street\r\n";
    s += macros ? "!!1 = <a href=\"!1\">!2</a>\r\n" : "%%1 = 1904\r\n";
    if (macros) s += "??1 = <b>!1</b>|<a href=\"!1.htm\">!1</a>\r\n";
    for (int p = 1; p <= pages; ++p) {
        std::string n = std::to_string(p);
        s += "@FILE = page" + n + "\r\n";
        s += "@TITLE = Page " + n + " of @@1\r\n";
        for (int l = 0; l < kBodyLines; ++l) {
            if (macros && l % 3 == 0) {
                s += "<p>!!1[page" + std::to_string(l) + ".htm|Line " + std::to_string(l) +
                     "] in @@1 {{" + n + "}}</p>\r\n";
            } else if (macros && l % 3 == 1) {
                s += "<li>??1[page" + std::to_string(l) + "] %%1 a{}b</li>\r\n";
            } else {
                s += "<p>Line " + std::to_string(l) +
                     " of the body text of this page, long enough to look like prose.</p>\r\n";
            }
        }
    }
    return s;
}

std::string template_text() {
    std::string s;
    const char* top[] = {"<html>",
                         "<head>",
                         "<title>@TITLE</title>",
                         "<meta NAME=\"keywords\" CONTENT=\"x\">",
                         "<style>",
                         "body {font-family: sans-serif}",
                         "</style>",
                         "</head>",
                         "<body>",
                         "<div class=\"nav\">",
                         "=2=<a href=\"@PREV\">&larr; @PREVTITLE</a>",
                         "=8=<a href=\"@NEXT\">@NEXTTITLE &rarr;</a>",
                         "</div>",
                         "<h1>@TITLE</h1>",
                         "<p class=\"where\">@@1 &middot; page @XOFY_X of @XOFY_Y</p>",
                         "<div class=\"body\">",
                         "<!--BODY HERE-->"};
    for (const char* l : top) s += std::string(l) + "\r\n";
    for (int i = 0; i < 16; ++i) {
        s += "<p class=\"foot" + std::to_string(i) + "\">@THIS built @TODAY &copy; @YEAR</p>\r\n";
    }
    const char* bottom[] = {"</div>",         "<p>@FILE / @THISSTRIP</p>", "=9=<p>The end.</p>",
                            "<p>{{top}}</p>", "=1=<p>Welcome</p>",         "</body>",
                            "</html>"};
    for (const char* l : bottom) s += std::string(l) + "\r\n";
    return s;
}

void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void generate(const fs::path& dir, bool macros, int pages = kPages) {
    fs::create_directories(dir);
    write_file(dir / "_html.txt", page_list(macros, pages));
    write_file(dir / "_template.txt", template_text());
}

// A group: a home directory of no site of its own whose "_group.txt" names `sites` sites
// s1 to sN below it, each of `pages` plain pages.
void generate_group(const fs::path& dir, int sites, int pages) {
    fs::create_directories(dir);
    std::string group;
    for (int i = 1; i <= sites; ++i) {
        const std::string name = "s" + std::to_string(i);
        generate(dir / name, false, pages);
        group += name + "\r\n";
    }
    write_file(dir / "_group.txt", group);
}

// The same site for Hugo: the same page texts and titles, a layout that does what the
// template does (neighbour links, the title, the street, sixteen footer lines), no lists,
// feeds or site map.
void generate_hugo(const fs::path& dir) {
    fs::create_directories(dir / "content");
    fs::create_directories(dir / "layouts" / "_default");
    write_file(dir / "config.toml",
               "baseURL = \"/\"\nuglyURLs = true\n"
               "disableKinds = [\"taxonomy\", \"term\", \"RSS\", \"sitemap\", \"robotsTXT\", "
               "\"404\", \"section\"]\n[params]\nstreet = \"Maple Street\"\n");
    std::string single =
        "<html>\n<head>\n<title>{{ .Title }}</title>\n"
        "<meta NAME=\"keywords\" CONTENT=\"x\">\n<style>\nbody {font-family: sans-serif}\n"
        "</style>\n</head>\n<body>\n<div class=\"nav\">\n"
        "{{ with .Next }}<a href=\"{{ .RelPermalink }}\">&larr; {{ .Title }}</a>{{ end }}\n"
        "{{ with .Prev }}<a href=\"{{ .RelPermalink }}\">{{ .Title }} &rarr;</a>{{ end }}\n"
        "</div>\n<h1>{{ .Title }}</h1>\n"
        "<p class=\"where\">{{ .Site.Params.street }} &middot; page {{ .Weight }}</p>\n"
        "<div class=\"body\">\n{{ .Content }}\n";
    for (int i = 0; i < 16; ++i) {
        single += "<p class=\"foot" + std::to_string(i) +
                  "\">{{ .RelPermalink }} built {{ now.Format \"January 2, 2006\" }} &copy; "
                  "{{ now.Year }}</p>\n";
    }
    single += "</div>\n<p>{{ .File.BaseFileName }}</p>\n</body>\n</html>\n";
    write_file(dir / "layouts" / "_default" / "single.html", single);
    write_file(dir / "layouts" / "index.html", "<html><body>home</body></html>\n");
    for (int p = 1; p <= kPages; ++p) {
        const std::string n = std::to_string(p);
        std::string page =
            "---\ntitle: \"Page " + n + " of Maple Street\"\nweight: " + n + "\n---\n";
        // Paragraphs in Markdown, as a Hugo site is written, which come out as the same <p>.
        for (int l = 0; l < kBodyLines; ++l) {
            page += "Line " + std::to_string(l) +
                    " of the body text of this page, long enough to look like prose.\n\n";
        }
        write_file(dir / "content" / ("page" + n + ".md"), page);
    }
}

const lom::FixedClock kClock({2004, 3, 5, 0, 0, 0});

class QuietReporter : public lom::Reporter {
  public:
    void message(const lom::Origin*, std::string_view) override { ++count; }
    int count = 0;
};

struct Site {
    fs::path dir;
    std::map<std::string, std::string> pages;  // the bytes the build writes, for the floor
};

Site& site(bool macros) {
    static std::map<bool, Site> sites;
    auto it = sites.find(macros);
    if (it != sites.end()) return it->second;
    Site s;
    s.dir = fs::temp_directory_path() /
            ("lom-bench-" + std::to_string(::getpid()) + (macros ? "-macros" : "-plain"));
    fs::remove_all(s.dir);
    generate(s.dir, macros);
    fs::path old = fs::current_path();
    fs::current_path(s.dir);
    lom::RealFileSystem rfs;
    QuietReporter rep;
    lom::Settings settings;
    lom::Build build(rfs, rep, settings, "", kClock);
    build.doit();
    for (int p = 1; p <= kPages; ++p) {
        std::string name = "page" + std::to_string(p) + ".htm";
        std::string bytes;
        rfs.read(name, bytes);
        s.pages[name] = bytes;
    }
    fs::current_path(old);
    return sites.emplace(macros, std::move(s)).first->second;
}

void remove_pages(const Site& s) {
    for (const auto& [name, bytes] : s.pages) ::unlink((s.dir / name).c_str());
}

void BM_Build(benchmark::State& state) {
    const bool macros = state.range(0) != 0;
    const bool warm = state.range(1) != 0;
    Site& s = site(macros);
    fs::path old = fs::current_path();
    fs::current_path(s.dir);
    lom::RealFileSystem rfs;
    QuietReporter rep;
    lom::Settings settings;
    lom::Build build(rfs, rep, settings, "", kClock);
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            remove_pages(s);
            state.ResumeTiming();
        }
        build.doit();
    }
    fs::current_path(old);
    state.SetLabel(std::string(macros ? "macros" : "plain") + (warm ? ", unchanged pages" : ""));
}

void BM_Floor(benchmark::State& state) {
    const bool macros = state.range(0) != 0;
    Site& s = site(macros);
    for (auto _ : state) {
        state.PauseTiming();
        remove_pages(s);
        state.ResumeTiming();
        for (const auto& [name, bytes] : s.pages) {
            FILE* f = std::fopen((s.dir / name).c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
    state.SetLabel(macros ? "macros" : "plain");
}

// What a crash-safe writer cannot do without: each page goes into an unnamed file of its
// directory and is linked under its name once whole (where the file system has no unnamed
// files, a hidden temporary name and a rename), so that a killed run leaves each page absent
// or whole. Nothing is compared, expanded or reported.
bool write_safely(const fs::path& dir, const std::string& name, const std::string& bytes) {
    const std::string path = (dir / name).string();
#ifdef O_TMPFILE
    int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        // AT_EMPTY_PATH needs a capability that users lack; the writer falls back the same way.
        int rc = ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
        if (rc != 0) {
            const std::string self = "/proc/self/fd/" + std::to_string(fd);
            rc = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
        }
        ok = rc == 0 && ok;
        return ::close(fd) == 0 && ok;
    }
#endif
    const std::string tmp = (dir / ("." + name + ".tmp")).string();
    int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) return false;
    bool ok = ::write(out, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::close(out) == 0 && ok;
    return ok && ::rename(tmp.c_str(), path.c_str()) == 0;
}

// The pages split over `threads` threads (the calling one among them), each taking the next
// page as it becomes free, as a build's writers do.
void BM_SafeFloor(benchmark::State& state) {
    const bool macros = state.range(0) != 0;
    const int threads = static_cast<int>(state.range(1));
    Site& s = site(macros);
    std::vector<const std::pair<const std::string, std::string>*> pages;
    for (const auto& page : s.pages) pages.push_back(&page);
    for (auto _ : state) {
        state.PauseTiming();
        remove_pages(s);
        state.ResumeTiming();
        std::atomic<std::size_t> next{0};
        std::atomic<bool> failed{false};
        const auto work = [&] {
            for (std::size_t i; (i = next.fetch_add(1)) < pages.size();) {
                if (!write_safely(s.dir, pages[i]->first, pages[i]->second)) failed = true;
            }
        };
        std::vector<std::thread> pool;
        for (int t = 1; t < threads; ++t) pool.emplace_back(work);
        work();
        for (std::thread& t : pool) t.join();
        if (failed) return state.SkipWithError("cannot write");
    }
    state.SetLabel(std::string(macros ? "macros" : "plain") + ", crash-safe, " +
                   std::to_string(threads) + (threads == 1 ? " thread" : " threads"));
}

BENCHMARK(BM_Build)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SafeFloor)->ArgsProduct({{0, 1}, {1, 2, 4, 8}})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--generate-group") == 0) {
        generate_group(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--generate") == 0) {
        if (argc >= 4 && std::strcmp(argv[3], "--hugo") == 0) {
            generate_hugo(argv[2]);
        } else {
            generate(argv[2], argc >= 4 && std::strcmp(argv[3], "--macros") == 0);
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (bool m : {false, true}) fs::remove_all(site(m).dir);
    return 0;
}
