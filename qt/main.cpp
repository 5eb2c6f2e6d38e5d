// lom-gui [DIR]: the desktop program.
#include <QApplication>
#include <QStringList>

#include "qt/desktop.h"
#include "qt/text.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lom"));
    QApplication::setDesktopFileName(QStringLiteral("lom-gui"));
    // Everything after the program name is the directory, so that an unquoted name with blanks
    // still names one directory.
    const QStringList words = QApplication::arguments().mid(1);
    std::optional<std::string> argument;
    if (!words.isEmpty()) argument = lom::qt::to_std_string(words.join(QLatin1Char(' ')));

    lom::qt::MessageBoxSink sink;
    lom::Desktop desktop(sink, argument);
    desktop.window->show();
    return QApplication::exec();
}
