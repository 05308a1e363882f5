#pragma once
// Interface texts of the navigation bar.

#include "base/tr_noop.h"

namespace rizud::navtext {

inline constexpr const char* kZoomOut = QT_TRANSLATE_NOOP("NavBar", "Уменьшить масштаб по оси X");
inline constexpr const char* kScale = QT_TRANSLATE_NOOP("NavBar", "Выберите масштаб оси X");
inline constexpr const char* kZoomIn = QT_TRANSLATE_NOOP("NavBar", "Увеличить масштаб по оси X");
inline constexpr const char* kScroll = QT_TRANSLATE_NOOP(
    "NavBar", "Переместить вдоль оси X (влево %1, %2, в начало %3 / вправо %4, %5, в конец %6)");
inline constexpr const char* kFirst = QT_TRANSLATE_NOOP("NavBar", "Перейти к первому кадру");
inline constexpr const char* kPrev = QT_TRANSLATE_NOOP("NavBar", "Перейти к предыдущему кадру");
inline constexpr const char* kNext = QT_TRANSLATE_NOOP("NavBar", "Перейти к следующему кадру");
inline constexpr const char* kLast = QT_TRANSLATE_NOOP("NavBar", "Перейти к последнему кадру");
inline constexpr const char* kPlay =
    QT_TRANSLATE_NOOP("NavBar", "Проиграть записанную последовательность кадров");
inline constexpr const char* kPause =
    QT_TRANSLATE_NOOP("NavBar", "Приостановить проигрывание последовательности кадров");
inline constexpr const char* kFramePanel = QT_TRANSLATE_NOOP(
    "NavBar",
    "Номер текущего отображаемого кадра / общее количество записанных кадров. Показать поле "
    "ручного ввода номера кадра - двойной щелчок");
inline constexpr const char* kFrameEdit = QT_TRANSLATE_NOOP(
    "NavBar",
    "Задайте номер кадра. Для скрытия поля ручного ввода нажмите ввод (Enter) или два раза "
    "щелкните по полю ввода");

// The zoom steps' hints; %1 the factor.
inline constexpr const char* kZoomOneToOne = QT_TRANSLATE_NOOP("NavBar", "Установить масштаб 1:1");
inline constexpr const char* kZoomOutBy = QT_TRANSLATE_NOOP("NavBar", "Уменьшить в %1");
inline constexpr const char* kZoomInBy = QT_TRANSLATE_NOOP("NavBar", "Увеличить в %1");

} // namespace rizud::navtext
