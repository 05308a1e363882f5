#pragma once
// Unit symbols, decimal prefixes and the time axis's name, shared by the core, the windows and
// the command line.

#include "base/tr_noop.h"

namespace rizud::unit_text {

// Prefixes of 10^-12 .. 10^12 in steps of three, the middle one empty.
inline constexpr const char* EngPrefixes[9] = {
    QT_TRANSLATE_NOOP("Units", "п"),
    QT_TRANSLATE_NOOP("Units", "н"),
    QT_TRANSLATE_NOOP("Units", "мк"),
    QT_TRANSLATE_NOOP("Units", "м"),
    "",
    QT_TRANSLATE_NOOP("Units", "К"),
    QT_TRANSLATE_NOOP("Units", "М"),
    QT_TRANSLATE_NOOP("Units", "Г"),
    QT_TRANSLATE_NOOP("Units", "Т"),
};

inline constexpr const char* Volt = QT_TRANSLATE_NOOP("Units", "В");
inline constexpr const char* Second = QT_TRANSLATE_NOOP("Units", "с");
inline constexpr const char* Hertz = QT_TRANSLATE_NOOP("Units", "Гц");
inline constexpr const char* Rpm = QT_TRANSLATE_NOOP("Units", "об/мин");

inline constexpr const char* TimeAxis = QT_TRANSLATE_NOOP("Units", "Время");
inline constexpr const char* TimeAxisSeconds = QT_TRANSLATE_NOOP("Units", "Время, с");
inline constexpr const char* TimeColumnSeconds = QT_TRANSLATE_NOOP("Units", "Время (с)");

} // namespace rizud::unit_text
