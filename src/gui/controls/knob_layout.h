#pragma once
// Where the knob's entries sit on the dial and which of them carry a label.

#include "numbers/knob_series.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <vector>

namespace rizud {

// Direction of entry i of n in radians; 0 points down and the angle grows clockwise.
double knobEntryAngle(int i, int n, double startDegrees, double endDegrees);
// The point at radius r from the centre in that direction.
QPointF knobPoint(QPointF centre, double angle, double r);

// A label box that touches the tick end at radius tickEnd from the outside.
QRectF knobAutoLabelRect(QPointF centre, double angle, double tickEnd, QSizeF size);
// A label box of an explicit series, centred beyond the tick end.
QRectF knobExplicitLabelRect(QPointF centre, double angle, double tickEnd, QSizeF size);

// Labelled entries of an automatic series (ascending order), from dense to sparse until
// overlaps(i, j) (the boxes of entries i and j collide) holds for no pair of neighbours.
std::vector<bool> chooseKnobLabels(const KnobSeries& series,
                                   const std::function<bool(int, int)>& overlaps);

} // namespace rizud
