#pragma once
// The small pictures in front of the value lines of the signal and marker boxes, drawn at
// the box's scale so that they stay sharp at any height.

#include "base/color.h"

#include <QRect>

class QPainter;

namespace rizud {

// Draws the icon of a box-menu element (0..6) in the row rectangle; s is the box's scale.
// color paints the shapes; rectColor stands in for the "~" when the box is small.
void DrawValueIcon(QPainter& canvas, int element, const QRect& row, double s, TColor color,
                   TColor rectColor);

// Width of the icon column's icons at scale s (round(6s) made even).
int ValueIconWidth(double s);

} // namespace rizud
