// The catalog button's face: frame, gradient, icon, caption, then the corners and the arrow.

#include "chart/qt_color.h"
#include "controls/sensor_button.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace rizud {

// Splits the caption into at most height / line-height lines, but never fewer than one; an area 26
// high with 13-pixel lines allows 2. Empty text or an area with no width or height gives an empty
// list.
QStringList wrapCaption(const QFont& font, const QString& text, QSize area)
{
    QStringList lines;
    if (text.isEmpty() || area.width() <= 0 || area.height() <= 0)
        return lines;
    const QFontMetrics fm(font);
    const int maxLines = std::max(1, area.height() / fm.height());
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        // Checked before a line is added, so text that ends in fewer lines is never elided.
        // Otherwise the last allowed line gets the whole remainder with whitespace collapsed, and
        // elidedText leaves it unchanged if it fits.
        if (lines.size() + 1 == maxLines) {
            // The last line that fits takes the rest of the text, cut with an ellipsis.
            const QString rest = text.mid(line.textStart()).simplified();
            lines << fm.elidedText(rest, Qt::ElideRight, area.width());
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void TSensorButton::drawIcon(QImage& face, int size) const
{
    // The bottom-left pixel's colour shows the face through.
    const QImage icon = m_image.convertToFormat(QImage::Format_RGB32);
    const QRgb transparent = icon.pixel(0, icon.height() - 1);
    // The icon is centred in a size×size square starting at (2,2). Pixels outside that square or
    // the face are skipped, so a larger icon is cropped, not scaled.
    const int left = 2 + (size - icon.width()) / 2;
    const int top = 2 + (size - icon.height()) / 2;
    for (int y = 0; y < icon.height(); ++y) {
        const int fy = top + y;
        if (fy < 2 || fy >= 2 + size || fy >= face.height())
            continue;
        for (int x = 0; x < icon.width(); ++x) {
            const int fx = left + x;
            if (fx < 2 || fx >= 2 + size || fx >= face.width())
                continue;
            QRgb pixel = icon.pixel(x, y);
            if (pixel == transparent)
                continue;
            if (!isEnabled()) {
                const int g = (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3;
                // Disabled icons become grey: a mean of 100 turns into 140, and any mean above 208
                // turns into 248.
                const int level = g > 208 ? 248 : g + 40;
                pixel = qRgb(level, level, level);
            }
            face.setPixel(fx, fy, pixel);
        }
    }
}

void TSensorButton::renderFace()
{
    const int w = std::max(width(), 1);
    const int h = std::max(height(), 1);
    m_face = QImage(w, h, QImage::Format_RGB32);
    m_face.fill(toQColor(m_color));
    // When a frame side is clNone, the gradient runs up to that edge.
    const int firstCol = m_colors.frameLeft == clNone ? 0 : 1;
    const int lastCol = m_colors.frameRight == clNone ? w - 1 : w - 2;
    const int firstRow = m_colors.frameTop == clNone ? 0 : 1;
    const int lastRow = m_colors.frameBottom == clNone ? h - 1 : h - 2;

    const TColor start = colorToRgb(m_colors.bgStart);
    const TColor end = colorToRgb(m_colors.bgEnd);
    const int n = lastRow - firstRow;
    for (int r = firstRow; r <= lastRow; ++r) {
        const auto channel = [&](int s, int e) {
            // Row r gets s - (r-firstRow)·(s-e)/n, rounded, so the first row is the start colour
            // and the last is the end. With rows 1..26 (n=25), 252 to 228, row 14 gets 252-12.48 =
            // 240. When n is 0 the single row uses the start colour.
            return n > 0 ? static_cast<int>(std::lround(s - (r - firstRow) * double(s - e) / n))
                         : s;
        };
        const QRgb rgb =
            qRgb(channel(redOf(start), redOf(end)), channel(greenOf(start), greenOf(end)),
                 channel(blueOf(start), blueOf(end)));
        // Format_RGB32 stores one QRgb per pixel, so the row can be written directly.
        auto* line = reinterpret_cast<QRgb*>(m_face.scanLine(r));
        for (int c = std::max(firstCol, 0); c <= lastCol && c < w; ++c)
            line[c] = rgb;
    }

    QPainter p(&m_face);
    const auto frame = [&](TColor color, QLine line) {
        if (color == clNone)
            return;
        p.setPen(toQColor(color));
        p.drawLine(line);
    };
    // The frame is drawn after the gradient along the full edges, so later lines overdraw the
    // corner pixels of earlier ones.
    frame(m_colors.frameLeft, QLine(0, 0, 0, h - 1));
    frame(m_colors.frameTop, QLine(0, 0, w - 1, 0));
    frame(m_colors.frameRight, QLine(w - 1, 0, w - 1, h - 1));
    frame(m_colors.frameBottom, QLine(0, h - 1, w - 1, h - 1));

    int captionLeft = 2;
    if (!m_image.isNull()) {
        // The icon square spans 2..h-3, the separator sits at x = h-1, and the caption starts two
        // pixels after it at h+1.
        drawIcon(m_face, h - 4);
        if (m_colors.imageLine != clNone) {
            p.setPen(toQColor(m_colors.imageLine));
            p.drawLine(h - 1, 2, h - 1, h - 3);
        }
        captionLeft = h + 1;
    }
    const QRect area(QPoint(captionLeft, 1), QPoint(w - 2, h - 1));
    const QStringList lines = wrapCaption(font(), m_caption, area.size());
    if (!lines.isEmpty()) {
        p.setFont(font());
        p.setPen(isEnabled() ? palette().color(QPalette::WindowText) : toQColor(clBtnShadow));
        p.setClipRect(area);
        p.drawText(area, Qt::AlignCenter, lines.join('\n'));
    }
    m_faceDirty = false;
}

QImage TSensorButton::renderImage()
{
    // The cached face is reused until it is marked dirty or the size no longer matches. The copy
    // below takes the state-dependent overlays, so they never need a full re-render.
    if (m_faceDirty || m_face.size() != size())
        renderFace();
    QImage shown = m_face;
    const int w = shown.width();
    const int h = shown.height();
    if (m_frameRound) {
        // The four corner pixels take the parent background, which makes the face look rounded.
        const QRgb corner = toQColor(parentBackground()).rgb();
        for (QPoint pt : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
            shown.setPixel(pt, corner);
    }
    const TColor arrow = !isEnabled() || !m_arrowEnabled ? clBtnShadow
                         : m_hot                         ? m_arrowHotColor
                                                         : m_arrowColor;
    QPainter p(&shown);
    p.setPen(Qt::NoPen);
    p.setBrush(toQColor(arrow));
    // On a 100×28 button the triangle is (92,24), (96,24), (96,20): a small right-angled triangle
    // inside the 12-pixel arrow zone.
    const QPoint triangle[3] = {{w - 8, h - 4}, {w - 4, h - 4}, {w - 4, h - 8}};
    p.drawPolygon(triangle, 3);
    return shown;
}

void TSensorButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, renderImage());
}

} // namespace rizud
