// Window geometry given in twips (1440 to the inch), placed at the dpi of the monitor a window
// is on: 15 twips a pixel at 96 dpi. Nothing else scales by hand.
#pragma once

#include <windows.h>

#include "forms/forms.h"

namespace lom::win {

inline constexpr int kTwipsPerInch = 1440;

/// The dpi of the monitor the window is on; the system's when the window is null.
UINT window_dpi(HWND window);

int twips_to_pixels(int twips, UINT dpi);

/// A table's rectangle in pixels.
RECT twips_rect(const forms::Rect& place, UINT dpi);

}  // namespace lom::win
