// Measuring 500 camera-sized pictures of 2.1 MB on disk: the sizer's prefix reading and its
// whole-file reading against a floor that only reads the first 64 KB of each file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/filesystem.h"
#include "pictures/picturesize.h"
#include "pictures/testpictures.h"

namespace {

using lom::testing::gif_bytes;
using lom::testing::jpeg_bytes;

constexpr int kPictures = 500;
constexpr std::size_t kFileSize = 2100 * 1024;

std::string segment(unsigned char marker, std::size_t payload) {
    std::string seg = "\xff";
    seg += static_cast<char>(marker);
    seg += static_cast<char>(((payload + 2) >> 8) & 0xff);
    seg += static_cast<char>((payload + 2) & 0xff);
    seg.append(payload, 'x');
    return seg;
}

// Kinds of picture: 0 a camera JPEG (20 KB of metadata before its frame header), 1 a JPEG whose
// frame header follows a full 64 KB metadata block, 2 a GIF, 3 a mix of nine in ten of the
// first kind with a few of the others.
std::string picture(int kind, int i) {
    if (kind == 3) kind = i % 20 == 0 ? 1 : i % 20 == 1 ? 2 : 0;
    std::string p;
    if (kind == 2) {
        p = gif_bytes(640, 480);
    } else {
        const std::string j = jpeg_bytes(4000, 3000);
        const std::string meta =
            kind == 0 ? segment(0xe1, 20000) : segment(0xe1, 65533) + segment(0xe2, 3000);
        p = j.substr(0, 2) + meta + j.substr(2, j.size() - 4);
    }
    p.resize(kFileSize - 2, '\x55');
    return p + "\xff\xd9";
}

// A directory of pictures of one kind, made fresh in the temporary directory and removed after.
class PictureDir {
  public:
    explicit PictureDir(int kind) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lom-picsize-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        dir_ = pattern;
        for (int i = 0; i < kPictures; ++i) {
            const std::filesystem::path path = dir_ / ("pic" + std::to_string(i) + ".jpg");
            std::ofstream(path, std::ios::binary) << picture(kind, i);
            paths_.push_back(path.string());
        }
    }
    ~PictureDir() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    bool ok() const { return !dir_.empty(); }
    const std::vector<std::string>& paths() const { return paths_; }

  private:
    std::filesystem::path dir_;
    std::vector<std::string> paths_;
};

// What a file-system seam's prefix read would do: one open, one read of up to `max` bytes.
bool read_prefix(const std::string& path, std::size_t max, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.resize(max);
    std::size_t got = 0;
    while (got < max) {
        const ssize_t n = ::read(fd, out.data() + got, max - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(got);
    return true;
}

void BM_Floor(benchmark::State& state) {
    PictureDir dir(static_cast<int>(state.range(0)));
    if (!dir.ok()) return state.SkipWithError("no temporary directory");
    std::string bytes;
    for (auto _ : state) {
        for (const std::string& path : dir.paths()) {
            benchmark::DoNotOptimize(read_prefix(path, lom::kPicturePrefix, bytes));
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}

void BM_Prefix(benchmark::State& state) {
    PictureDir dir(static_cast<int>(state.range(0)));
    if (!dir.ok()) return state.SkipWithError("no temporary directory");
    for (auto _ : state) {
        for (const std::string& path : dir.paths()) {
            lom::PictureSize size;
            auto read = [&path](std::size_t max, std::string& out) {
                return read_prefix(path, max, out);
            };
            if (!lom::measure_prefix(read, size)) return state.SkipWithError("not measured");
            benchmark::DoNotOptimize(size);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}

void BM_Whole(benchmark::State& state) {
    PictureDir dir(static_cast<int>(state.range(0)));
    if (!dir.ok()) return state.SkipWithError("no temporary directory");
    lom::RealFileSystem fs;
    for (auto _ : state) {
        for (const std::string& path : dir.paths()) {
            lom::PictureSize size;
            if (!lom::measurepicture(fs, path, size)) return state.SkipWithError("not measured");
            benchmark::DoNotOptimize(size);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}

BENCHMARK(BM_Floor)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Prefix)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Whole)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
