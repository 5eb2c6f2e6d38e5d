// The bundled example as a visitor meets it: every internal link and picture of its written
// pages names a file of the built site, and no plain page shows server script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The addresses a browser follows or loads from a page: attributes, the dropdown's options,
// the Flash movie, the redirect's refresh and script, and the image swap's pictures.
std::vector<std::string> references(const std::string& page) {
    static const std::regex kPatterns[] = {
        std::regex(R"re(\b(?:href|src|action)\s*=\s*"([^"]*)")re", std::regex::icase),
        std::regex(R"re(<option value="([^"]*)")re", std::regex::icase),
        std::regex(R"re(<param name="movie" value="([^"]*)")re", std::regex::icase),
        std::regex(R"re(CONTENT="\d+; URL=([^"]*)")re", std::regex::icase),
        std::regex(R"re(window\.location="([^"]*)")re"),
        std::regex(R"re(\.src='([^']*)')re"),
    };
    std::vector<std::string> out;
    for (const std::regex& re : kPatterns) {
        for (auto it = std::sregex_iterator(page.begin(), page.end(), re);
             it != std::sregex_iterator(); ++it) {
            out.push_back((*it)[1].str());
        }
    }
    return out;
}

// Outside addresses, script links, anchors and the mail link's stand-in (the address is put
// in when the pointer comes near) name no file of the site.
bool internal(const std::string& ref) {
    if (ref.empty() || ref[0] == '#' || ref == "*") return false;
    const std::size_t colon = ref.find(':');
    return colon == std::string::npos || ref.find('/') < colon;
}

TEST(DemoSite, EveryInternalLinkAndPictureResolves) {
    const fs::path root = fs::path(LOM_SOURCE_DIR) / "examples";
    // The built site is what the build writes (expected/) over what the example ships (demo/).
    auto exists = [&root](const fs::path& rel) {
        return fs::is_regular_file(root / "expected" / rel) ||
               fs::is_regular_file(root / "demo" / rel);
    };
    std::vector<std::string> broken;
    int pages = 0;
    for (const auto& e : fs::recursive_directory_iterator(root / "expected")) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".htm" && ext != ".asp")) continue;
        ++pages;
        const fs::path page = fs::relative(e.path(), root / "expected");
        const std::string text = slurp(e.path());
        if (ext == ".htm" && text.find("<%") != std::string::npos) {
            broken.push_back(page.string() + ": server script in a plain page");
        }
        for (std::string ref : references(text)) {
            if (!internal(ref)) continue;
            const std::string named = ref;
            ref = ref.substr(0, ref.find_first_of("#?"));
            const fs::path target = (page.parent_path() / ref).lexically_normal();
            if (target.empty() || *target.begin() == ".." || !exists(target)) {
                broken.push_back(page.string() + ": " + named);
            }
        }
    }
    EXPECT_GT(pages, 0);
    std::string list;
    for (const std::string& b : broken) list += b + "\n";
    EXPECT_TRUE(broken.empty()) << list;
}

}  // namespace
