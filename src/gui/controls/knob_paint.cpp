// The knob's three layers: the disc, the scale over it and the pointer over both.

#include "chart/qt_color.h"
#include "controls/knob.h"
#include "controls/knob_layout.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace rizud {

void TKnob::renderMarked()
{
    // A resized widget invalidates the disc image, whatever the flags say.
    if (m_disc.size() != size())
        m_dirtyLayers |= DiscLayer;
    if (m_dirtyLayers & DiscLayer)
        renderDisc();
    // Each layer is drawn over a copy of the layer below. A redrawn disc therefore forces the
    // scale to redraw, and either forces the pointer to redraw.
    if (m_dirtyLayers & (DiscLayer | ScaleLayer))
        renderScale();
    if (m_dirtyLayers & (DiscLayer | ScaleLayer | PointerLayer))
        renderPointer();
    m_dirtyLayers = 0;
}

void TKnob::renderDisc()
{
    m_disc = QImage(size(), QImage::Format_RGB32);
    m_disc.fill(toQColor(m_bgColor));
    const double r = m_bcDiameter / 2.0;
    const double rInner = m_tcDiameter / 2.0;
    // With a zero or negative diameter, only the background fill remains.
    if (r <= 0)
        return;
    const QColor inner = toQColor(m_tcColor);
    const TColor start = colorToRgb(m_bcStart);
    const TColor end = colorToRgb(m_bcEnd);
    // The ring's gradient runs across the diagonal: the end colour on the tangent at the
    // bottom right, the start colour one diameter away from it at the top left.
    const double line = m_centerX + m_centerY + r * std::sqrt(2.0);
    const auto channel = [&](int s, int e, double t) {
        // t = 0 gives the end colour and t = diameter gives the start colour. Example: diameter 40
        // and t = 20 give the midpoint of each channel. The clamp keeps slight overshoot at the
        // disc edge within 0..255.
        const int v = static_cast<int>(e - t * (e - s) / m_bcDiameter);
        return std::clamp(v, 0, 255);
    };
    for (int y = 0; y < m_disc.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(m_disc.scanLine(y));
        for (int x = 0; x < m_disc.width(); ++x) {
            // Distances are measured from pixel centres, hence the 0.5.
            const double dx = x + 0.5 - m_centerX;
            const double dy = y + 0.5 - m_centerY;
            const double d = std::hypot(dx, dy);
            if (d > r)
                continue;
            if (d <= rInner) {
                row[x] = inner.rgb();
                continue;
            }
            const double t = std::fabs(x + y - line) / std::sqrt(2.0);
            row[x] =
                qRgb(channel(redOf(start), redOf(end), t), channel(greenOf(start), greenOf(end), t),
                     channel(blueOf(start), blueOf(end), t));
        }
    }
}

void TKnob::renderScale()
{
    m_scale = m_disc.copy();
    // Ticks are one-pixel lines in their exact colours; labels keep the text antialiasing.
    QPainter p(&m_scale);
    const QPointF centre(m_centerX, m_centerY);
    const double tickRadius = m_bcDiameter / 2.0 + m_ticksSpace;
    // Entries outside the enabled index range get the disable colour for both tick and label.
    const KnobRange range = enabled();
    p.setFont(m_labelsFont);
    const QFontMetrics fm(m_labelsFont);
    for (int i = 0; i < static_cast<int>(m_series.size()); ++i) {
        const TSeriesValue& entry = m_series[i];
        // Labelled entries get the long tick in the main colour; the others get the short tick in
        // the minor colour.
        const bool on = i >= range.first && i <= range.last;
        const TColor tickColor =
            !on ? m_ticksDisableColor : (entry.labelled ? m_ticksColor : m_ticksMinorColor);
        p.setPen(QPen(toQColor(tickColor), 1));
        const double length = entry.labelled ? m_ticksLength : m_ticksMinorLength;
        p.drawLine(knobPoint(centre, entry.angle, tickRadius),
                   knobPoint(centre, entry.angle, tickRadius + length));
        if (!entry.labelled)
            continue;
        p.setPen(toQColor(on ? m_labelsColor : m_ticksDisableColor));
        const QString caption = QString::fromStdString(entry.caption);
        // labelX and labelY come from the series build, not from this function. TextDontClip lets
        // glyphs larger than the cap-height box still draw whole.
        const QRect box(entry.labelX, entry.labelY, fm.horizontalAdvance(caption) + 1,
                        fm.capHeight() + fm.descent());
        p.drawText(box, Qt::AlignCenter | Qt::TextDontClip, caption);
    }
}

void TKnob::renderPointer()
{
    m_pointer = m_scale.copy();
    // With no selected entry, the layer shows just the scale.
    if (m_index < 0 || m_index >= static_cast<int>(m_series.size()))
        return;
    QPainter p(&m_pointer);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(m_centerX, m_centerY);
    const double a = m_series[m_index].angle;
    // The base angle makes the chord at radius m_cursorPosition about m_cursorWidth long. Example:
    // position 14 and width 5 give atan(5 / 28) ≈ 0.177 rad, a chord of about 4.9, with the tip at
    // radius 18. A non-positive position uses a half-angle of 90 degrees instead, so the base is
    // m_cursorWidth wide across the centre.
    const double half = m_cursorPosition > 0 ? std::atan(m_cursorWidth / (2.0 * m_cursorPosition))
                                             : 3.14159265358979323846 / 2;
    const double baseRadius = m_cursorPosition > 0 ? m_cursorPosition : m_cursorWidth / 2.0;
    QPainterPath triangle;
    triangle.moveTo(knobPoint(centre, a - half, baseRadius));
    triangle.lineTo(knobPoint(centre, a + half, baseRadius));
    triangle.lineTo(knobPoint(centre, a, m_cursorPosition + m_cursorHeight));
    triangle.closeSubpath();
    p.fillPath(triangle, toQColor(isEnabled() ? m_cursorColor : m_ticksDisableColor));
    if (m_captionVisible) {
        p.setFont(m_captionFont);
        p.setPen(toQColor(m_labelsColor));
        // The caption is centred in an 80 by 40 box around the disc centre.
        const QRectF around(centre.x() - 40, centre.y() - 20, 80, 40);
        p.drawText(around, Qt::AlignCenter, QString::fromStdString(m_series[m_index].caption));
    }
}

void TKnob::paintEvent(QPaintEvent*)
{
    // The series and its label positions must be current before any layer is drawn. renderMarked
    // then redraws only the layers marked dirty.
    ensureSeries();
    renderMarked();
    QPainter p(this);
    p.drawImage(0, 0, m_pointer);
}

} // namespace rizud
