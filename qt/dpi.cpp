/*
 * Converts places in twips to pixels at the dpi of the widget's screen, which fit_window returns
 * so that controls use the same scale as their window.
 */
#include "qt/dpi.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace lom::qt {

double logical_dpi(const QWidget* widget) {
    const QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    // Without any screen, 96 dpi keeps 15 twips to a pixel.
    return screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
}

int twips_to_pixels(int twips, double dpi) {
    return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

QRect twips_rect(int left, int top, int width, int height, double dpi) {
    // Each value rounds alone: at 96 dpi, 100 twips give 7 pixels but 200 give 13, so adjoining
    // edges can differ by one.
    return QRect(twips_to_pixels(left, dpi), twips_to_pixels(top, dpi), twips_to_pixels(width, dpi),
                 twips_to_pixels(height, dpi));
}

double fit_window(QWidget* window, int width_twips, int height_twips, double font_points) {
    const double dpi = logical_dpi(window);
    window->setFixedSize(twips_to_pixels(width_twips, dpi), twips_to_pixels(height_twips, dpi));
    // The places were drawn for a small dialog font; a larger one would cut captions off.
    QFont small = window->font();
    small.setPointSizeF(font_points);
    window->setFont(small);
    return dpi;
}

}  // namespace lom::qt
