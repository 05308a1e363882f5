/*
 * Blends a solid colour into a rectangle by fixed-point mixing with the pixels already there. The
 * image overload works on 32-bit pixels in place; the painter overload hands over to it when the
 * painter draws straight onto a QImage with at most a translation and no clip, and otherwise
 * paints a translucent fillRect.
 */
#include "alpha_fill.h"

#include "qt_color.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace rizud {
namespace {

// Example: QRect(QPoint(10, 10), QSize(-4, -4)) gives r = 6, b = 6, which swap into left 6, top 6,
// size 4 x 4.
QRect normalised(QRect rect)
{
    // The rectangle's corners may come in either order; right/bottom are exclusive edges.
    int l = rect.left(), t = rect.top(), r = rect.left() + rect.width();
    int b = rect.top() + rect.height();
    if (r < l)
        std::swap(l, r);
    if (b < t)
        std::swap(t, b);
    return QRect(QPoint(l, t), QSize(r - l, b - t));
}

} // namespace

void AlphaFill(QImage& image, QRect rect, TColor color, int percent)
{
    // Percent 100 or more is fully transparent and a null rectangle has no area; a negative
    // percent is raised to 0, the solid colour.
    if (percent >= 100 || rect.isNull())
        return;
    percent = std::max(percent, 0);
    const QRect area = normalised(rect).intersected(image.rect());
    if (area.isEmpty())
        return;
    // Other formats are converted so each pixel is one QRgb word; any alpha of such an image is
    // lost.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
        image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_RGB32);

    const TColor c = colorToRgb(color);
    // keep is percent in 16-bit fixed point: percent 50 gives keep 32768, so an old red 200 adds
    // 200 * 32768 >> 16 = 100, and colour red 255 adds 50 * 255 / 100 = 127, for 227.
    const uint32_t keep = static_cast<uint32_t>(std::nearbyint(percent * 655.36));
    const uint32_t addR = (100 - percent) * static_cast<uint32_t>(redOf(c)) / 100;
    const uint32_t addG = (100 - percent) * static_cast<uint32_t>(greenOf(c)) / 100;
    const uint32_t addB = (100 - percent) * static_cast<uint32_t>(blueOf(c)) / 100;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            // The old alpha is ignored and every written pixel is opaque.
            QRgb px = line[x] | 0xFF000000u;
            if (px == 0xFFFFFFFFu)
                px = 0xFFFEFEFEu; // keeps white from wrapping to black in the mix
            const uint32_t r = addR + ((qRed(px) * keep) >> 16);
            const uint32_t g = addG + ((qGreen(px) * keep) >> 16);
            const uint32_t b = addB + ((qBlue(px) * keep) >> 16);
            // Each channel is clamped to 255 before packing.
            line[x] = qRgb(static_cast<int>(std::min(r, 255u)), static_cast<int>(std::min(g, 255u)),
                           static_cast<int>(std::min(b, 255u)));
        }
    }
}

void AlphaFill(QPainter& canvas, QRect rect, TColor color, int percent)
{
    if (percent >= 100 || rect.isNull())
        return;
    const QRect area = normalised(rect);
    auto* image = dynamic_cast<QImage*>(canvas.device());
    const QTransform& t = canvas.worldTransform();
    // The exact pixel mix needs the image's own pixel coordinates, so the translation is added to
    // the rectangle by hand; the image routine does not clip, hence the clip test.
    if (image && t.type() <= QTransform::TxTranslate && !canvas.hasClipping()) {
        AlphaFill(*image, area.translated(static_cast<int>(t.dx()), static_cast<int>(t.dy())),
                  color, percent);
        return;
    }
    QColor fill = toQColor(color);
    // Opacity is (100 - percent) / 100: percent 25 paints at 0.75.
    fill.setAlphaF((100 - std::max(percent, 0)) / 100.0);
    canvas.fillRect(area, fill);
}

} // namespace rizud
