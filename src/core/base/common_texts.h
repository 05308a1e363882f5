#pragma once
// Texts every window shares: the answers of a question box and the captions of the read and
// write failure boxes.

#include "base/tr_noop.h"

namespace rizud::common_text {

inline constexpr const char* Yes = QT_TRANSLATE_NOOP("Common", "Да");
inline constexpr const char* No = QT_TRANSLATE_NOOP("Common", "Нет");
inline constexpr const char* Cancel = QT_TRANSLATE_NOOP("Common", "Отмена");
inline constexpr const char* ReadErrorCaption = QT_TRANSLATE_NOOP("Common", "Ошибка чтения");
inline constexpr const char* WriteErrorCaption = QT_TRANSLATE_NOOP("Common", "Ошибка записи");

} // namespace rizud::common_text
