// Window geometry given in twips (1440 to the inch), placed at the screen's logical resolution:
// 15 twips a pixel at 96 dpi.
#pragma once

#include <QRect>

class QWidget;

namespace lom::qt {

inline constexpr double kTwipsPerInch = 1440.0;

/// The logical dots per inch of the screen the widget is on (of the primary screen when it is
/// on none yet).
double logical_dpi(const QWidget* widget);

int twips_to_pixels(int twips, double dpi);

/// Gives a window its fixed client size in twips and the font its places were drawn for;
/// returns the dpi the places are to be converted at.
double fit_window(QWidget* window, int width_twips, int height_twips, double font_points);

/// Left, top, width and height in twips.
QRect twips_rect(int left, int top, int width, int height, double dpi);

}  // namespace lom::qt
