// What the window tests share: a message sink that records, files on disk, controls by name.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "qt/reporter.h"

namespace lom::qttesting {

/// Keeps the text of every message box instead of showing it.
class RecordingSink : public qt::MessageSink {
  public:
    void show(QWidget*, const QString& text) override { messages << text; }
    QStringList messages;
};

inline void write_file(const std::string& path, const std::string& bytes = "x") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The control of that objectName; a missing one ends the test at once.
template <typename T>
T* find(QWidget* window, const char* name) {
    T* w = window->findChild<T*>(QString::fromUtf8(name));
    if (w == nullptr) qFatal("no control %s", name);
    return w;
}

}  // namespace lom::qttesting
