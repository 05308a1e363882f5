#pragma once
// The marker's grip icon: its outline as a pixel mask and the picture drawn on the chart,
// with an optional hexadecimal digit in a colour that contrasts with the pen.

#include "base/color.h"

#include <QChar>
#include <QImage>

namespace rizud {

enum class TMarkerShape : uint8_t {
    msTriangleLeft,
    msTriangleTop,
    msTriangleBottom,
    msTriangleRight,
    msTriangleAuto,
    msRectangle,
    msEllipse
};

// True for ' ', '0'..'9' and 'A'..'F', the symbols an icon can carry.
bool isMarkerSymbol(QChar symbol);

// The picture of the digit: white background, the strokes in black; null for ' ' and for
// anything that is not a marker symbol.
QImage MarkerSymbolBitmap(QChar symbol);

// The icon of width x height: the shape in the pen colour, transparent around it, and the
// symbol centred on it (its background taking the pen colour, its strokes the contrasting
// grey). msTriangleAuto must be resolved first; it draws nothing.
QImage BuildMarkerIcon(TMarkerShape shape, int width, int height, TColor penColor, QChar symbol);

} // namespace rizud
