#pragma once
// Translucent filling of a rectangle by mixing with the pixels already there.

#include "base/color.h"

#include <QRect>

class QImage;
class QPainter;

namespace rizud {

// Percent is the transparency: 0 paints the colour solid, 100 paints nothing. Each channel
// becomes (100 - Percent) * colour / 100 + old * round(Percent * 655.36) >> 16, with pure
// white taken as 0xFEFEFE first. The rectangle may be given with its corners swapped.
void AlphaFill(QImage& image, QRect rect, TColor color, int percent);

// The same on whatever the painter draws on: exact on an image with a plain translation,
// an equivalent translucent fill on vector devices (SVG, EMF) where pixels cannot be read.
void AlphaFill(QPainter& canvas, QRect rect, TColor color, int percent);

} // namespace rizud
