// lom-firststart.exe: run by the installer, as the user, once the files are in place; puts
// the example's settings, a copy of the example in the user's documents and a start directory
// naming it where the user has neither settings nor a start directory yet.
// clang-format off: the other Windows headers need <windows.h> before them.
#include <windows.h>
// clang-format on
#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <string>

#include "base/config.h"
#include "base/paths.h"
#include "win/firststart.h"

namespace {

std::filesystem::path own_dir() {
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (n == 0) return {};
        if (n < self.size()) {
            self.resize(n);
            return std::filesystem::path(self).parent_path();
        }
        self.resize(self.size() * 2);
    }
}

std::filesystem::path documents() {
    PWSTR path = nullptr;
    std::filesystem::path out;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path))) out = path;
    CoTaskMemFree(path);
    return out;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::filesystem::path dir = own_dir();
    const std::filesystem::path docs = documents();
    if (dir.empty() || docs.empty()) return 1;
    const lom::win::FirstStart done = lom::win::put_first_start(
        dir / L"example", dir / L"example-config" / L"settings.ini",
        std::filesystem::path(lom::wide_from_bytes(lom::config_dir())), docs / L"lom" / L"example");
    return done == lom::win::FirstStart::kFailed ? 1 : 0;
}
