/*
 * Turns an axis's pixel layout and the tool's shift, scale and side into the rectangles of its
 * five handles and its strips, and paints their pictures. axisHandleRectsOf reads the bound axis
 * and tool into an AxisHandleGeometry, and axisHandleRects lays fixed-size rectangles beside the
 * axis line. hit tests them in a fixed priority order. Each picture is a path drawn in black, then
 * recoloured row by row with a gradient from a tint to a shade of the axis colour, with its
 * coverage kept.
 */
#include "axis_control_handles.h"

#include "axis_control_tool.h"
#include "chart/chart_axis.h"
#include "chart/chart_panel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace rizud {
namespace {

// Halves go to the even neighbour, as the handle layout was measured with.
int roundEven(double v)
{
    // Under the default rounding mode, nearbyint rounds halves to even, so 195.5 becomes 196 and
    // 194.5 becomes 194.
    return static_cast<int>(std::nearbyint(v));
}

// The shape in solid black on a transparent picture; shading is applied afterwards.
QImage shapeImage(int w, int h, const QPainterPath& path, bool outline)
{
    // Drawn unpremultiplied, so that shadeRows can read each pixel's coverage from its alpha.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    if (outline) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
    }
    p.drawPath(path);
    return image;
}

// Every drawn pixel takes the colour of its row, from the light tint at the top to the dark
// shade at the bottom.
void shadeRows(QImage& image, TColor color)
{
    const TColor c = colorToRgb(color);
    const int rgb[3] = {redOf(c), greenOf(c), blueOf(c)};
    const int m = std::max({rgb[0], rgb[1], rgb[2]});
    // Dark colours get a stronger tint and bright ones a stronger shade. For example, red
    // (255,0,0) has a maximum of 255, so up is 50 and down is 125. The top row is (255,50,50) and
    // the bottom row is (130,0,0).
    const int up = m <= 63 ? 125 : 50;
    const int down = m >= 193 ? 125 : 50;
    const int h = image.height();
    for (int y = 0; y < h; ++y) {
        // f runs from 0 on the top row to 1 on the bottom row. A one-row image uses only the light
        // tint.
        const double f = h > 1 ? double(y) / (h - 1) : 0;
        int row[3];
        for (int i = 0; i < 3; ++i) {
            const int light = std::min(255, rgb[i] + up);
            const int dark = std::max(0, rgb[i] - down);
            row[i] = int(std::lround(light + (dark - light) * f));
        }
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (const int a = qAlpha(line[x]))
                line[x] = qRgba(row[0] * a / 255, row[1] * a / 255, row[2] * a / 255, a);
    }
}

QImage shaded(int w, int h, const QPainterPath& path, TColor color, bool outline = false)
{
    QImage image = shapeImage(w, h, path, outline);
    shadeRows(image, color);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

TAxisHandle AxisHandleRects::hit(int x, int y) const
{
    // The first match wins, in the order Scale, Top, Band, Bottom, Zero.
    if (scale.contains(x, y))
        return TAxisHandle::Scale;
    if (top.contains(x, y))
        return TAxisHandle::Top;
    if (band.contains(x, y))
        return TAxisHandle::Band;
    if (bottom.contains(x, y))
        return TAxisHandle::Bottom;
    if (zero.contains(x, y))
        return TAxisHandle::Zero;
    return TAxisHandle::None;
}

AxisHandleRects axisHandleRects(const AxisHandleGeometry& g)
{
    AxisHandleRects r;
    const int p = g.axisLine;
    const int a = g.first;
    const int b = g.last;
    const int size = b - a;
    r.axisLine = p;
    r.first = a;
    r.last = b;
    const bool left = g.layout == alLeft;
    // The end and band handles sit in the six columns on the axis's own side of the line. The zero
    // ball sits in the seven columns on the plot's side.
    const int hx = left ? p - 6 : p + 1;
    const int zx = left ? p + 1 : p - 7;
    r.top = QRect(hx, a, 6, 6);
    // The 11-pixel bar is centred on the band's midpoint. For example, a = 100 and b = 301 give
    // 195.5, which rounds to 196.
    r.band = QRect(hx, roundEven((a + b) / 2.0 - 5), 6, 11);
    r.bottom = QRect(hx, b - 5, 6, 6);
    // The ball's centre sits at the shift fraction of the band, and -3 centres the 7-pixel ball on
    // it. For example, a = 100, b = 300 and shift 0.25 give 147, or 247 when inverted.
    const double zeroY = g.inverted ? b - size * g.shift - 3 : a + size * g.shift - 3;
    r.zero = QRect(zx, roundEven(zeroY), 7, 7);
    // The scale handle straddles the axis line. Its top sits size*scale/2 above the band centre,
    // so scale 1 puts it at a.
    r.scale = QRect(p - 3, roundEven((a + b) / 2.0 - size * g.scale / 2), 7, 5);
    if (left) {
        r.strip = QRect(QPoint(0, a), QPoint(p, b));
        r.hoverStrip = QRect(QPoint(0, a), QPoint(p + 7, b));
    } else {
        // std::max keeps the right-hand strip from turning inside out when the axis line lies at
        // or beyond the chart's last column.
        r.strip = QRect(QPoint(p, a), QPoint(std::max(p, g.chartWidth - 1), b));
        // Both hover strips reach 7 pixels past the axis line into the plot, which covers the zero
        // ball's columns.
        r.hoverStrip = QRect(QPoint(p - 7, a), QPoint(std::max(p, g.chartWidth - 1), b));
    }
    return r;
}

AxisHandleRects axisHandleRectsOf(const TAxisControlToolEx& tool)
{
    const ChartAxis* axis = tool.Axis();
    if (!axis || axis->horizontal() || !tool.ParentChart())
        return {};
    AxisHandleGeometry g;
    g.axisLine = axis->axisLinePos();
    g.first = axis->startPixel();
    g.last = axis->endPixel();
    g.chartWidth = tool.ParentChart()->width();
    g.layout = tool.AxisLayout();
    g.shift = tool.Shift();
    g.scale = tool.Scale();
    g.inverted = tool.inverted();
    return axisHandleRects(g);
}

AxisHandleImages makeAxisHandleImages(TColor color, TAxisLayout layout)
{
    // Drawn for an axis on the left (the handles point right, at the axis line) and
    // mirrored for one on the right.
    QPainterPath topTriangle;
    topTriangle.moveTo(0, 0);
    topTriangle.lineTo(6, 0);
    topTriangle.lineTo(6, 6);
    topTriangle.closeSubpath();
    QPainterPath bottomTriangle;
    bottomTriangle.moveTo(6, 0);
    bottomTriangle.lineTo(6, 6);
    bottomTriangle.lineTo(0, 6);
    bottomTriangle.closeSubpath();
    QPainterPath bar;
    bar.addRect(0, 0, 6, 11);
    QPainterPath ball;
    ball.addEllipse(0, 0, 7, 7);
    QPainterPath ring;
    ring.addEllipse(0.5, 0.5, 6, 6);
    QPainterPath rounded;
    rounded.addRoundedRect(0, 0, 7, 5, 2, 2);

    // The pictures are listed in the member order of AxisHandleImages: top, bar, bottom, ball,
    // ball outline, scale.
    AxisHandleImages images{
        shaded(6, 6, topTriangle, color),    shaded(6, 11, bar, color),
        shaded(6, 6, bottomTriangle, color), shaded(7, 7, ball, color),
        shaded(7, 7, ring, color, true),     shaded(7, 5, rounded, color),
    };
    // Only the triangles are mirrored, because the other shapes are symmetric left to right.
    if (layout == alRight) {
        images.top = images.top.mirrored(true, false);
        images.bottom = images.bottom.mirrored(true, false);
    }
    return images;
}

} // namespace rizud
