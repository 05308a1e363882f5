#pragma once
// Texts every window shares: the answers of a question box, the captions of the read and
// write failure boxes, and the name of a recording not yet saved.

#include "base/tr_noop.h"

namespace rizud::common_text {

inline constexpr const char* Yes = QT_TRANSLATE_NOOP("Common", "Да");
inline constexpr const char* No = QT_TRANSLATE_NOOP("Common", "Нет");
inline constexpr const char* Cancel = QT_TRANSLATE_NOOP("Common", "Отмена");
inline constexpr const char* ReadErrorCaption = QT_TRANSLATE_NOOP("Common", "Ошибка чтения");
inline constexpr const char* WriteErrorCaption = QT_TRANSLATE_NOOP("Common", "Ошибка записи");

inline constexpr const char* Untitled = QT_TRANSLATE_NOOP("Common", "Безымянный");

} // namespace rizud::common_text
