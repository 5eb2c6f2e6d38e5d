// The picture sizer over 3000 pictures and the title grabber over 1000 pages, in memory and on
// disk; every input is made here.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/filesystem.h"
#include "base/reporter.h"
#include "pictures/picsizer.h"
#include "pictures/testpictures.h"
#include "pictures/titlegrab.h"

namespace {

using lom::testing::gif_bytes;
using lom::testing::jpeg_bytes;

// Times the picture sizer and the title grabber through Google Benchmark, on a memory file system
// and on a real directory. The make_ templates produce the files and hand each one to a callback,
// so both kinds of run get the same names and bytes. Building the input stays outside the timed
// loop, and the loop repeats the call on that one set of files. A reporter counts messages, and
// any message turns the result into an error, since the input is meant to pass without one.
class NullReporter : public lom::Reporter {
  public:
    void message(const lom::Origin*, std::string_view) override { ++messages; }
    int messages = 0;
};

// A camera picture carries some kilobytes of metadata before its frame header.
std::string camera_jpeg(int w, int h) {
    std::string j = jpeg_bytes(w, h);
    const std::size_t meta = 16000;
    // An APP1 segment: marker, two length bytes with the high one first, then the data. The length
    // counts its own two bytes, so 16000 bytes of data give 16002, written as 3E 82. Two bytes can
    // hold no more than 65535, which limits `meta` to 65533.
    std::string app = "\xff\xe1";
    app += static_cast<char>(((meta + 2) >> 8) & 0xff);
    app += static_cast<char>((meta + 2) & 0xff);
    app.append(meta, 'x');
    // The first two bytes are the start-of-image marker, which must stay in front; the segment
    // goes in right behind it.
    return j.substr(0, 2) + app + j.substr(2);
}

// 3000 pictures: a third full-size JPEGs, a third their thumbnails, a third GIFs; an
// "_alt.txt" line for every full-size picture.
template <typename Add>
void make_pictures(Add add) {
    std::string alt;
    const std::string full = camera_jpeg(800, 600);
    const std::string thumb = jpeg_bytes(120, 90);
    const std::string gif = gif_bytes(200, 150);
    // Each round adds three pictures, so a limit of 3000 takes 1000 rounds. Counting from 10000
    // keeps the names equally long.
    for (int i = 0; i < lom::kMaxPictures / 3; ++i) {
        const std::string n = "pic" + std::to_string(10000 + i);
        add(n + ".jpg", full);
        add(n + "_t.jpg", thumb);
        add("art" + std::to_string(10000 + i) + ".gif", gif);
        alt += n + ".jpg|Picture \"" + std::to_string(i) + "\"|Ann|Caption " + std::to_string(i) +
               "\r\n";
    }
    add("_alt.txt", alt);
}

template <typename Add>
void make_pages(Add add) {
    std::string body;
    for (int line = 0; line < 60; ++line)
        body += "\t<p>Some  text\tof the page, line  by line.</p>\r\n";
    // Every fifth page is an .asp file, 200 out of 1000. The title is broken over two lines and
    // the body has tabs and runs of spaces, so the grabber meets white space that is not tidy.
    for (int i = 0; i < lom::kMaxGrabbedPages; ++i) {
        const std::string n = std::to_string(10000 + i);
        add((i % 5 == 0 ? "page" + n + ".asp" : "page" + n + ".htm"),
            "<html>\r\n<head>\r\n<title>Page " + n +
                "\r\nof the site</title>\r\n</head>\r\n"
                "<body>\r\n" +
                body + "</body>\r\n</html>\r\n");
    }
}

void BM_PicsizerInMemory(benchmark::State& state) {
    lom::MemoryFileSystem fs("/site/");
    make_pictures([&](const std::string& name, const std::string& bytes) {
        fs.add_file("/site/" + name, bytes);
    });
    NullReporter reporter;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lom::picsizer(fs, reporter, {}));
    }
    // The count runs over all iterations, so a single message in any of them is enough to fail the
    // benchmark.
    if (reporter.messages != 0) state.SkipWithError("the sizer reported a message");
    state.SetItemsProcessed(state.iterations() * lom::kMaxPictures);
}
BENCHMARK(BM_PicsizerInMemory)->Unit(benchmark::kMillisecond);

void BM_GrabInMemory(benchmark::State& state) {
    lom::MemoryFileSystem fs("/site/");
    make_pages([&](const std::string& name, const std::string& bytes) {
        fs.add_file("/site/" + name, bytes);
    });
    NullReporter reporter;
    // The number comes from the Arg calls in the registration below, which run this function once
    // for each of two copy modes.
    const auto mode = static_cast<lom::CopyMode>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(lom::grabtitles(fs, reporter, mode));
    }
    if (reporter.messages != 0) state.SkipWithError("the grabber reported a message");
    state.SetItemsProcessed(state.iterations() * lom::kMaxGrabbedPages);
}
BENCHMARK(BM_GrabInMemory)
    ->Arg(static_cast<int>(lom::CopyMode::kOff))
    ->Arg(static_cast<int>(lom::CopyMode::kWhole))
    ->Unit(benchmark::kMillisecond);

// The same runs on a real directory, made fresh in the temporary directory and removed after.
class DiskDir {
  public:
    explicit DiskDir(const char* tag) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string("lom-bench-") + tag + "-XXXXXX"))
                .string();
        // mkdtemp writes the chosen name over the six X's in `pattern`, so the string is copied to
        // `dir_` afterwards, and only on success.
        if (::mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
        old_ = std::filesystem::current_path();
    }
    // Goes back to the old directory before removing this one, which may still be the working
    // directory. The error_code forms keep a failure from throwing out of a destructor.
    ~DiskDir() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    // Must be tested before add(): with an empty `dir_` the files would land in the current
    // working directory.
    bool ok() const { return !dir_.empty(); }
    void add(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    void enter() { std::filesystem::current_path(dir_); }

  private:
    std::filesystem::path dir_;
    std::filesystem::path old_;
};

void BM_PicsizerOnDisk(benchmark::State& state) {
    DiskDir dir("pictures");
    if (!dir.ok()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    make_pictures([&](const std::string& name, const std::string& bytes) { dir.add(name, bytes); });
    // Changes the working directory of the whole process. The sizer is passed no directory, so
    // this has to come before it runs; `dir` restores the old one when the function returns.
    dir.enter();
    lom::RealFileSystem fs;
    NullReporter reporter;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lom::picsizer(fs, reporter, {}));
    }
    if (reporter.messages != 0) state.SkipWithError("the sizer reported a message");
    state.SetItemsProcessed(state.iterations() * lom::kMaxPictures);
}
BENCHMARK(BM_PicsizerOnDisk)->Unit(benchmark::kMillisecond);

// Google Benchmark may call this several times while it settles on an iteration count; each call
// writes its own fresh set of pages, outside the timed loop.
void BM_GrabOnDisk(benchmark::State& state) {
    DiskDir dir("pages");
    if (!dir.ok()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    make_pages([&](const std::string& name, const std::string& bytes) { dir.add(name, bytes); });
    dir.enter();
    lom::RealFileSystem fs;
    NullReporter reporter;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lom::grabtitles(fs, reporter, lom::CopyMode::kOff));
    }
    if (reporter.messages != 0) state.SkipWithError("the grabber reported a message");
    state.SetItemsProcessed(state.iterations() * lom::kMaxGrabbedPages);
}
BENCHMARK(BM_GrabOnDisk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
