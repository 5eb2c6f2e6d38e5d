// The dimension calculator "Convert dimensions": scales a width and height pair to one new
// dimension.
#pragma once

#include <QWidget>

#include "lom/utilities.h"

class QLineEdit;

namespace lom {

namespace qt {
class WindowReporter;
}

/// Kept, hidden, after "Done" with its boxes as they were; the frame's close control
/// discards it.
class ResizerWindow : public QWidget {
    Q_OBJECT

  public:
    /// "*reporter" must remain live while the window is in use.
    explicit ResizerWindow(qt::WindowReporter& reporter, QWidget* parent = nullptr);
    ResizerWindow(const ResizerWindow&) = delete;
    ResizerWindow& operator=(const ResizerWindow&) = delete;

  private slots:
    void on_Command1_clicked();
    void on_Command3_clicked();
    void on_Command2_clicked();

  private:
    qt::WindowReporter& reporter_;
    Dimensions dims_;  ///< the boxes and the source pair of the last "Calculate"
    QLineEdit *source_width_ = nullptr, *source_height_ = nullptr, *new_width_ = nullptr,
              *new_height_ = nullptr;
};

}  // namespace lom
