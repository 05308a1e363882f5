/*
 * Draws one-pixel dotted horizontal and vertical lines in the cheapest way the painter allows. The
 * constructor inspects the painter once and fixes the route for every line. With the raster
 * engine, at most a translation and no antialiasing, lines are filled with a tiled pattern brush.
 * When the target is also a 32-bit image, the colour opaque and nothing altering the result, dots
 * are written straight into its pixels. The destructor gives back the brush origin that brush
 * filling moves.
 */
#include "dotted_lines.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace rizud {

namespace {

// Builds a 3 by 1 (across) or 1 by 3 tile with only its first pixel set, so tiling it gives one
// dot every three pixels.
QBrush dotPattern(const QColor& color, bool across)
{
    QImage dots(across ? 3 : 1, across ? 1 : 3, QImage::Format_ARGB32_Premultiplied);
    dots.fill(Qt::transparent);
    dots.setPixelColor(0, 0, color);
    return QBrush(dots);
}

} // namespace

DottedLines::DottedLines(QPainter& painter, const QColor& color)
    : m_painter(painter), m_pen(color, 1, Qt::DotLine), m_origin(painter.brushOrigin())
{
    const QPaintEngine* engine = painter.paintEngine();
    // Only under at most a translation do the tile's pixels land one to one on device pixels, and
    // antialiasing would blur them.
    m_filled = engine && engine->type() == QPaintEngine::Raster &&
               painter.transform().type() <= QTransform::TxTranslate &&
               !painter.testRenderHint(QPainter::Antialiasing);
    if (!m_filled)
        return;
    m_across = dotPattern(color, true);
    m_down = dotPattern(color, false);
    QPaintDevice* device = painter.device();
    // Writing pixels directly bypasses clipping, opacity and blending, so it is taken only when
    // none of them would change the outcome; an opaque colour under SourceOver just replaces the
    // pixel.
    if (color.alpha() == 255 && device && device->devType() == QInternal::Image &&
        !painter.hasClipping() && painter.opacity() == 1 &&
        painter.compositionMode() == QPainter::CompositionMode_SourceOver) {
        auto* image = static_cast<QImage*>(device);
        const QImage::Format f = image->format();
        if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
            f == QImage::Format_ARGB32_Premultiplied) {
            m_image = image;
            m_shift = QPoint(int(painter.transform().dx()), int(painter.transform().dy()));
            // For an opaque colour the plain ARGB value equals its premultiplied value, so one
            // word suits all three formats.
            m_pixel = color.rgba();
        }
    }
}

void DottedLines::setDots(QPoint from, QPoint to)
{
    from += m_shift;
    to += m_shift;
    const int w = m_image->width(), h = m_image->height();
    const qsizetype stride = m_image->bytesPerLine() / 4;
    auto* bits = reinterpret_cast<uint32_t*>(m_image->bits());
    // Dots lie a whole number of periods from the first point; only those on the image.
    auto firstDot = [](int start, int lo) {
        // Smallest position at or above lo that lies a multiple of three from start: start -4, lo
        // 0 gives 2 (dots at -4, -1, 2); start 5, lo 0 also gives 2.
        return lo <= start ? lo + ((start - lo) % 3 + 3) % 3 : start + (lo - start + 2) / 3 * 3;
    };
    if (from.y() == to.y()) {
        if (from.y() < 0 || from.y() >= h)
            return;
        // Clamping the far end to the image means the loop does not run when the line lies wholly
        // off it.
        const int hi = std::min(std::max(from.x(), to.x()), w - 1);
        uint32_t* line = bits + from.y() * stride;
        for (int x = firstDot(from.x(), std::max(std::min(from.x(), to.x()), 0)); x <= hi; x += 3)
            line[x] = m_pixel;
        return;
    }
    if (from.x() < 0 || from.x() >= w)
        return;
    const int hi = std::min(std::max(from.y(), to.y()), h - 1);
    for (int y = firstDot(from.y(), std::max(std::min(from.y(), to.y()), 0)); y <= hi; y += 3)
        bits[y * stride + from.x()] = m_pixel;
}

DottedLines::~DottedLines()
{
    m_painter.setBrushOrigin(m_origin);
}

void DottedLines::draw(QPoint from, QPoint to)
{
    const bool across = from.y() == to.y();
    // Slanted lines, and painters without the fill route, fall back to the dotted pen.
    if (!m_filled || (!across && from.x() != to.x())) {
        m_painter.setPen(m_pen);
        m_painter.drawLine(from, to);
        return;
    }
    if (m_image) {
        setDots(from, to);
        return;
    }
    // The pattern repeats from the line's first point, as the pen's dashes start there.
    m_painter.setBrushOrigin(from);
    // A rectangle from the two corner points includes both ends, so its one-pixel thickness and
    // its length match the line.
    const QRect line(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                     QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y())));
    m_painter.fillRect(line, across ? m_across : m_down);
}

} // namespace rizud
