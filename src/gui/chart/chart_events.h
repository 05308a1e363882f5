#pragma once
// The event vocabulary shared by the chart panel and the tools that live on it.

#include <cstdint>

namespace rizud {

// A key with its modifiers: low byte the Windows virtual-key code, plus 0x2000 Shift,
// 0x4000 Ctrl and 0x8000 Alt. Stored settings and the tools' key tables use these values.
using TShortCut = uint16_t;

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut vkEscape = 27;

enum class TToolChartEvent : uint8_t {
    ceOverlayBegin = 1,
    ceOverlayEnd = 2,
    ceMouseTaken = 3,
    ceColorChanged = 4,
    ceBeforePaint = 5,
    ceAfterPaint = 6,
};

enum class TToolMouseEvent : uint8_t {
    meDown = 0,
    meMove = 1,
    meUp = 2,
    meClick = 3,
    meDblClick = 4,
    meEnter = 5,
    meLeave = 6,
    meWheel = 7,
};

enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// Keyboard and mouse state of an event, as a set of flags.
using TShiftState = uint8_t;
constexpr TShiftState ssShift = 0x01;
constexpr TShiftState ssAlt = 0x02;
constexpr TShiftState ssCtrl = 0x04;
constexpr TShiftState ssLeft = 0x08;
constexpr TShiftState ssRight = 0x10;
constexpr TShiftState ssMiddle = 0x20;
constexpr TShiftState ssDouble = 0x40;

} // namespace rizud
