// Window geometry given in twips (1440 to the inch), placed at the screen's logical resolution:
// 15 twips a pixel at 96 dpi.
#pragma once

#include <QRect>

class QWidget;

namespace lom::ui {

inline constexpr double kTwipsPerInch = 1440.0;

/// The logical dots per inch of the screen the widget is on (of the primary screen when it is
/// on none yet).
double logical_dpi(const QWidget* widget);

int twips_to_pixels(int twips, double dpi);

/// Left, top, width and height in twips.
QRect twips_rect(int left, int top, int width, int height, double dpi);

}  // namespace lom::ui
