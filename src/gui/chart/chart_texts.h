#pragma once
// Messages of the chart's picture export; %1 the file.

#include "base/tr_noop.h"

namespace rizud::chart_text {

inline constexpr const char* UnknownPictureFormat =
    QT_TRANSLATE_NOOP("Chart", "Неизвестный формат рисунка: %1");
inline constexpr const char* CannotWriteFile =
    QT_TRANSLATE_NOOP("Chart", "Не удалось записать файл %1");

} // namespace rizud::chart_text
