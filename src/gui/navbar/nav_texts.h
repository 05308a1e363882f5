#pragma once
// Interface texts of the navigation bar.

namespace rizud::navtext {

inline constexpr const char* kZoomOut = "Уменьшить масштаб по оси X";
inline constexpr const char* kScale = "Выберите масштаб оси X";
inline constexpr const char* kZoomIn = "Увеличить масштаб по оси X";
inline constexpr const char* kScroll =
    "Переместить вдоль оси X (влево %1, %2, в начало %3 / вправо %4, %5, в конец %6)";
inline constexpr const char* kFirst = "Перейти к первому кадру";
inline constexpr const char* kPrev = "Перейти к предыдущему кадру";
inline constexpr const char* kNext = "Перейти к следующему кадру";
inline constexpr const char* kLast = "Перейти к последнему кадру";
inline constexpr const char* kPlay = "Проиграть записанную последовательность кадров";
inline constexpr const char* kPause = "Приостановить проигрывание последовательности кадров";
inline constexpr const char* kFramePanel =
    "Номер текущего отображаемого кадра / общее количество записанных кадров. Показать поле "
    "ручного ввода номера кадра - двойной щелчок";
inline constexpr const char* kFrameEdit =
    "Задайте номер кадра. Для скрытия поля ручного ввода нажмите ввод (Enter) или два раза "
    "щелкните по полю ввода";

} // namespace rizud::navtext
