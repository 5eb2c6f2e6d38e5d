// The two conversions between the core's UTF-8 bytes and Qt's strings; every window converts
// through these, and QT_NO_CAST_FROM_ASCII keeps any other conversion from passing silently.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace lom::qt {

inline QString to_qstring(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string to_std_string(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace lom::qt
