#include "win/dpi.h"

namespace lom::win {

UINT window_dpi(HWND window) {
    // Per-monitor dpi came with Windows 10; an older system has the one of the screen.
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto for_window = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (window != nullptr && for_window != nullptr) {
        if (UINT dpi = for_window(window); dpi != 0) return dpi;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

int twips_to_pixels(int twips, UINT dpi) {
    // Rounded half away from zero, as the Qt program's helper rounds.
    const long long scaled = static_cast<long long>(twips) * dpi;
    const long long half = kTwipsPerInch / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / kTwipsPerInch
                                        : -((-scaled + half) / kTwipsPerInch));
}

RECT twips_rect(const forms::Rect& place, UINT dpi) {
    const int left = twips_to_pixels(place.left, dpi);
    const int top = twips_to_pixels(place.top, dpi);
    return {left, top, left + twips_to_pixels(place.width, dpi),
            top + twips_to_pixels(place.height, dpi)};
}

}  // namespace lom::win
