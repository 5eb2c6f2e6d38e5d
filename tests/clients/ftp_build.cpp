// lom-ftp-build DIR: what the desktop program does when it is started on DIR and "Do it!" is
// pressed, without a window: the start-up reads the FTP list and clears the batch file, the
// build records its pages. The command line has no FTP option, so the upload test drives the
// shell's own logic through this program. It prints, one per line:
//   ftp_shown 0|1      the FTP button is shown (DIR has an FTP list entry)
//   ftp_enabled 0|1    the FTP button can be pressed (the build wrote pages)
//   batch PATH         the batch file
//   client WORD...     the FTP button's command words, tab-separated
//   status TEXT        the build's status line
// Messages go to standard error. Exit status: 0 when nothing was reported, else 1.
#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/config.h"
#include "base/filesystem.h"
#include "base/reporter.h"
#include "shell/launch.h"
#include "shell/shell.h"
#include "shell/startup.h"

namespace {

class StderrSink : public lom::Reporter {
  public:
    void message(const lom::Origin* origin, std::string_view text) override {
        ++count;
        std::cerr << lom::format_message(origin, text) << '\n';
    }
    int count = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: lom-ftp-build DIR\n";
        return 2;
    }
    lom::RealFileSystem fs;
    StderrSink sink;
    std::unique_ptr<lom::Clock> clock = lom::program_clock();
    lom::ShellConfig config;
    config.fs = &fs;
    config.reporter = &sink;
    config.clock = clock.get();
    config.config_dir = lom::config_dir();
    config.settings = lom::Settings::load(fs, config.config_dir);
    const lom::Settings settings = config.settings;

    char cwd[4096];
    const std::string start_dir = ::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "/";
    lom::Shell shell(std::move(config));
    shell.start(std::string(argv[1]), start_dir);
    const bool shown = shell.ftp_shown();
    const lom::Summary s = shell.doit();

    // The FTP button starts these words with the batch file as the last argument.
    std::vector<std::string> client = lom::with_argument(
        lom::setting_command(settings, "ftp.client", "lftp -f"), shell.batch_file());
    std::cout << "ftp_shown " << (shown ? 1 : 0) << '\n'
              << "ftp_enabled " << (shell.ftp_enabled() ? 1 : 0) << '\n'
              << "batch " << shell.batch_file() << '\n'
              << "client";
    for (const std::string& w : client) std::cout << '\t' << w;
    std::cout << '\n' << "status " << s.status << '\n';
    return sink.count == 0 && s.ok() ? 0 : 1;
}
