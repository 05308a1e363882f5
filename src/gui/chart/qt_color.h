#pragma once
// Conversions between the stored colour form (0x00BBGGRR or a system colour) and QColor.

#include "base/color.h"

#include <QColor>

namespace rizud {

// System colours are resolved first; the result is always opaque.
inline QColor toQColor(TColor color)
{
    const TColor c = colorToRgb(color);
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

inline TColor fromQColor(const QColor& color)
{
    return rgbColor(color.red(), color.green(), color.blue());
}

} // namespace rizud
