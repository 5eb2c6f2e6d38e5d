// The floor of the picture sizer: reads the first 64 KB of each ".jpg" and ".gif" file of a
// directory, and does nothing else.
//
//   picsize_floor [DIR]
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    DIR* d = ::opendir(argc > 1 ? argv[1] : ".");
    if (d == nullptr) return 1;
    std::vector<char> buf(64 * 1024);
    long total = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view n = e->d_name;
        if (n.size() < 4 ||
            (n.substr(n.size() - 4) != ".jpg" && n.substr(n.size() - 4) != ".gif")) {
            continue;
        }
        const int fd = ::openat(::dirfd(d), e->d_name, O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        const ssize_t got = ::read(fd, buf.data(), buf.size());
        if (got > 0) total += got;
        ::close(fd);
    }
    ::closedir(d);
    return total > 0 ? 0 : 1;
}
