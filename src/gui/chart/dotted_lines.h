#pragma once
// Dotted grid lines: one pixel on, two off, from the line's first point, as a one-pixel dotted
// pen draws them. A dotted pen goes through the dash stroker line by line, which made the grid
// most of a chart's drawing time; on a raster image opaque dots are set in place, translucent
// ones filled with a small pattern brush. Other devices (vector exports) get the pen.

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QPoint>

#include <cstdint>

class QImage;
class QPainter;

namespace rizud {

class DottedLines {
public:
    DottedLines(QPainter& painter, const QColor& color);
    ~DottedLines();
    DottedLines(const DottedLines&) = delete;
    DottedLines& operator=(const DottedLines&) = delete;
    // A horizontal or vertical line from `from` to `to`, both ends included.
    void draw(QPoint from, QPoint to);

private:
    QPainter& m_painter;
    void setDots(QPoint from, QPoint to);

    QImage* m_image = nullptr; // set in place on it (opaque dots, nothing in the way)
    QPoint m_shift;            // the painter's translation
    uint32_t m_pixel = 0;
    QPen m_pen;
    QPoint m_origin; // the painter's brush origin, given back at the end
    bool m_filled;
    QBrush m_across; // for horizontal lines
    QBrush m_down;   // for vertical lines
};

} // namespace rizud
