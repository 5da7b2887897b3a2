// Text between the program and Qt: paths, captions and messages are UTF-8 inside the program
// and become QString only at Qt's calls.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace rozurazi {

inline QString FromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string ToUtf8(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace rozurazi
