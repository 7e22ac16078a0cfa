// Moving text between the engine (UTF-16 strings, UTF-8 paths) and Qt.
#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

#include "sheetmill/engine/messages.h"

namespace sheetmill::ui {

inline QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

inline std::u16string ToU16(const QString& text) {
  return text.toStdU16String();
}

inline QString PathToQString(const std::filesystem::path& path) {
  return QString::fromStdU16String(path.u16string());
}

inline std::filesystem::path QStringToPath(const QString& text) {
  return std::filesystem::path(text.toStdU16String());
}

// A catalogue text in the current language.
inline QString Message(MessageId id, size_t max = kMessageMax) {
  return ToQString(LoadMessage(id, max));
}

}  // namespace sheetmill::ui
