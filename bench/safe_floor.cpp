// The crash-safe floor of a build as a program of its own, to be timed beside `lom build` and
// `lom group` as whole commands:
//
//   safe_floor --pack DIR PACK        packs every file of DIR's tree into PACK (names relative)
//   safe_floor THREADS PACK OUTDIR    writes the packed files under OUTDIR on THREADS threads
//
// Each file goes into an unnamed file of its directory and is linked under its name once
// whole (where the file system has no unnamed files, a hidden temporary name and a rename),
// so that a killed run leaves each file absent or whole: what a crash-safe writer cannot do
// without. The threads take the next file as each becomes free. Nothing is compared,
// expanded, listed or reported; the pack is mapped.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct File {
    std::string path;
    std::string_view bytes;
};

bool write_safely(const std::string& dir, const std::string& path, std::string_view bytes) {
#ifdef O_TMPFILE
    int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        // AT_EMPTY_PATH needs a capability on older kernels; the writer falls back the same way.
        int rc = ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
        if (rc != 0) {
            const std::string self = "/proc/self/fd/" + std::to_string(fd);
            rc = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
        }
        ok = rc == 0 && ok;
        return ::close(fd) == 0 && ok;
    }
#endif
    const std::string tmp = dir + ".floor.tmp" + std::to_string(::gettid());
    int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) return false;
    bool ok = ::write(out, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::close(out) == 0 && ok;
    return ok && ::rename(tmp.c_str(), path.c_str()) == 0;
}

int pack(const fs::path& dir, const char* out_path) {
    std::string out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        out += fs::relative(e.path(), dir).string();
        out += '\0';
        out += std::to_string(bytes.size());
        out += '\0';
        out += bytes;
    }
    std::ofstream(out_path, std::ios::binary) << out;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--pack") == 0) return pack(argv[2], argv[3]);
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: safe_floor --pack DIR PACK | safe_floor THREADS PACK OUTDIR\n");
        return 2;
    }
    const int threads = std::max(1, std::atoi(argv[1]));
    // Mapped, not read: the bytes come in as the writes take them, as a build's are made.
    std::string_view packed;
    {
        int fd = ::open(argv[2], O_RDONLY | O_CLOEXEC);
        if (fd < 0) return 1;
        const auto size = static_cast<std::size_t>(::lseek(fd, 0, SEEK_END));
        void* map = size == 0 ? nullptr : ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (map == MAP_FAILED) return 1;
        packed = std::string_view(static_cast<const char*>(map), size);
    }
    const std::string root = std::string(argv[3]) + "/";
    std::vector<File> files;
    for (std::size_t at = 0; at < packed.size();) {
        const std::size_t name_end = packed.find('\0', at);
        const std::size_t size_end = packed.find('\0', name_end + 1);
        const std::size_t size =
            std::stoul(std::string(packed.substr(name_end + 1, size_end - name_end - 1)));
        File f{root + std::string(packed.substr(at, name_end - at)),
               packed.substr(size_end + 1, size)};
        files.push_back(std::move(f));
        at = size_end + 1 + size;
    }
    std::vector<std::string> file_dirs;
    file_dirs.reserve(files.size());
    for (const File& f : files) file_dirs.push_back(f.path.substr(0, f.path.rfind('/') + 1));
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < files.size();) {
            if (!write_safely(file_dirs[i], files[i].path, files[i].bytes)) failed = true;
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return failed ? 1 : 0;
}
