// The floor of `lom.exe build` for the Windows bench: the same bytes written to the same 999
// files, by a program built the same way and run under the same emulator, so that the
// emulator's own cost (the start above all) cancels in the ratio.
//
//   windows_floor DIR    reads the pages a build wrote in DIR, removes them, writes them again
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: windows_floor DIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    std::map<fs::path, std::string> pages;
    for (const auto& e : fs::directory_iterator(argv[1])) {
        if (e.path().extension() != ".htm") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        pages[e.path()] = s.str();
    }
    if (pages.empty()) return 1;
    for (const auto& [path, bytes] : pages) {
        fs::remove(path);
        std::FILE* f = std::fopen(path.string().c_str(), "wb");
        if (f == nullptr) return 1;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return 0;
}
