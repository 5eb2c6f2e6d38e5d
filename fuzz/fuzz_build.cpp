// libFuzzer target: arbitrary page lists, templates and include files built in memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/config.h"
#include "base/filesystem.h"
#include "base/reporter.h"
#include "generator/build.h"

namespace {

class NullReporter : public lom::Reporter {
  public:
    void message(const lom::Origin*, std::string_view) override {}
};

}  // namespace

// The input is cut at NUL bytes: the page list, the template, then include files inc0, inc1...
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    lom::MemoryFileSystem fs("/site/");
    fs.add_dir("/site/out");
    int part = 0;
    for (;;) {
        std::size_t cut = in.find('\0');
        std::string_view piece = in.substr(0, cut);
        std::string name = part == 0   ? "_html.txt"
                           : part == 1 ? "_template.txt"
                                       : "inc" + std::to_string(part - 2);
        fs.add_file(name, piece);
        ++part;
        if (cut == std::string_view::npos || part > 6) break;
        in.remove_prefix(cut + 1);
    }
    NullReporter reporter;
    lom::Settings settings;
    static const lom::FixedClock clock({2004, 3, 5, 0, 0, 0});
    lom::Build build(fs, reporter, settings, "/config/", clock);
    build.state().options.new_year = size % 2 == 1;
    build.doit();
    return 0;
}
