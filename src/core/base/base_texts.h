#pragma once
// Messages of the settings store's file.

#include "base/tr_noop.h"

namespace rizud::base_text {

inline constexpr const char* IniTooLarge =
    QT_TRANSLATE_NOOP("Settings", "Файл настроек слишком велик: %1");
// %1 the file, %2 the system's reason.
inline constexpr const char* IniCannotCreate =
    QT_TRANSLATE_NOOP("Settings", "Не удалось создать файл %1\r\n%2");
inline constexpr const char* IniCannotWrite =
    QT_TRANSLATE_NOOP("Settings", "Не удалось записать файл %1\r\n%2");
// %1 the file: a pipe, device or socket in its place.
inline constexpr const char* IniNotAFile =
    QT_TRANSLATE_NOOP("Settings", "Не удалось открыть файл %1");

} // namespace rizud::base_text
