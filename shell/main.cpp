// lom-gui [DIR]: the desktop program.
#include <QApplication>
#include <QStringList>

#include "shell/desktop.h"
#include "ui/text.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lom"));
    QApplication::setDesktopFileName(QStringLiteral("lom-gui"));
    // Everything after the program name is the directory, so that an unquoted name with blanks
    // still names one directory.
    const QStringList words = QApplication::arguments().mid(1);
    std::optional<std::string> argument;
    if (!words.isEmpty()) argument = lom::ui::to_std_string(words.join(QLatin1Char(' ')));

    lom::ui::MessageBoxSink sink;
    lom::Desktop desktop(sink, argument);
    desktop.window->show();
    return QApplication::exec();
}
