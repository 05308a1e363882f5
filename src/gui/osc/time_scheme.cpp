#include "osc/time_scheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <cmath>

namespace rizud {

QString TimeScheme::name() const
{
    QString n =
        QStringLiteral("TIME") + (recorder ? QStringLiteral("_REC") : QStringLiteral("_OSC"));
    if (!trigger)
        return n + QStringLiteral("_NO_TRIGGER");
    n += QStringLiteral("_TRIGGER");
    if (logic)
        n += QStringLiteral("_LOGIC");
    else
        n += QStringLiteral("_ANALOG") +
             (difference ? QStringLiteral("_DIF") : QStringLiteral("_ABS"));
    return n + (falling ? QStringLiteral("_FALLING") : QStringLiteral("_RISING"));
}

std::optional<TimeScheme> TimeScheme::parse(const QString& name)
{
    // Every valid name is one of a handful; matching against them keeps the rule in one place.
    for (int bits = 0; bits < 32; ++bits) {
        const TimeScheme s{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0,
                           (bits & 16) != 0};
        const bool canonical = s.trigger || (!s.logic && !s.difference && !s.falling);
        if (canonical && (!s.logic || !s.difference) && s.name() == name)
            return s;
    }
    return std::nullopt;
}

namespace {

const QColor kBack(0xf0, 0xf0, 0xf0);
const QColor kFrameFill(0xff, 0xff, 0xff);
const QColor kPreFill(0xcf, 0xdf, 0xf4);
const QColor kOutline(0x70, 0x70, 0x70);
const QColor kTrace(0x00, 0x40, 0xa0);
const QColor kTrigger(0xd0, 0x00, 0x00);
const QColor kLevel(0x00, 0x90, 0x00);

struct Geometry {
    double top, bottom, mid, amp;
    double frameLeft, frameRight, triggerX;
};

// The signal at x: crosses the middle at the trigger point in the trigger's direction.
double signalAt(const TimeScheme& s, const Geometry& g, double x)
{
    const double period = 36;
    const double phase = (x - g.triggerX) / period;
    const double dir = s.falling ? -1 : 1;
    if (s.trigger && s.logic) {
        // A pulse train with an edge at the trigger point.
        const double f = phase - std::floor(phase);
        return g.mid - dir * g.amp * (f < 0.5 ? 1 : -1);
    }
    return g.mid - dir * g.amp * std::sin(2 * M_PI * phase);
}

void drawArrowHead(QPainter& p, QPointF tip, double dx, double dy)
{
    const QPointF back(tip.x() - dx * 5, tip.y() - dy * 5);
    const QPointF side(-dy * 3, dx * 3);
    p.drawPolygon(QPolygonF{tip, back + side, back - side});
}

} // namespace

QPixmap timeSchemePixmap(const QString& name)
{
    const std::optional<TimeScheme> parsed = TimeScheme::parse(name);
    if (!parsed)
        return {};
    const TimeScheme& s = *parsed;
    const int w = kTimeSchemeWidth, h = kTimeSchemeHeight;
    QPixmap pixmap(w, h);
    pixmap.fill(kBack);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    Geometry g{};
    g.top = 6;
    g.bottom = h - 14;
    g.mid = (g.top + g.bottom) / 2;
    g.amp = (g.bottom - g.top) / 2 - 4;
    // The recorder's window is a stretch of an endless stream; the oscilloscope's frame is all.
    g.frameLeft = s.recorder ? 44 : 14;
    g.frameRight = s.recorder ? w - 44 : w - 14;
    const double frame = g.frameRight - g.frameLeft;
    g.triggerX = s.trigger ? g.frameLeft + frame * 0.3 : g.frameLeft;

    // The frame, its pre-trigger stretch shaded.
    const QRectF box(g.frameLeft, g.top, frame, g.bottom - g.top);
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kFrameFill);
    p.drawRect(box);
    if (s.trigger) {
        p.setPen(Qt::NoPen);
        p.setBrush(kPreFill);
        p.drawRect(QRectF(g.frameLeft + 0.5, g.top + 0.5, g.triggerX - g.frameLeft - 0.5,
                          g.bottom - g.top - 1));
    }

    // The trigger level: a line across for an absolute level, a step from the signal for a
    // level relative to it.
    if (s.trigger && !s.logic) {
        p.setPen(QPen(kLevel, 1, Qt::DashLine));
        if (s.difference) {
            const double dir = s.falling ? 1 : -1;
            const double from = g.triggerX - 14;
            const double y0 = signalAt(s, g, from);
            p.drawLine(QPointF(from - 8, y0), QPointF(from + 8, y0));
            p.drawLine(QPointF(g.triggerX - 8, g.mid), QPointF(g.triggerX + 8, g.mid));
            p.setPen(QPen(kLevel, 1));
            p.setBrush(kLevel);
            p.drawLine(QPointF(from, y0), QPointF(from, g.mid - dir * 2));
            drawArrowHead(p, QPointF(from, g.mid), 0, dir);
        } else {
            p.drawLine(QPointF(4, g.mid), QPointF(w - 4, g.mid));
        }
    }

    // The signal: solid inside the frame, dotted where the recorder's stream goes on.
    QPainterPath inside, outside;
    const double left = s.recorder ? 4 : g.frameLeft;
    const double right = s.recorder ? w - 4 : g.frameRight;
    bool wasIn = false, first = true;
    for (double x = left; x <= right; x += 0.5) {
        const double y = signalAt(s, g, x);
        const bool in = x >= g.frameLeft && x <= g.frameRight;
        QPainterPath& path = in ? inside : outside;
        if (first || in != wasIn)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
        first = false;
        wasIn = in;
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kTrace, 1.5));
    p.drawPath(inside);
    p.setPen(QPen(kTrace, 1, Qt::DotLine));
    p.drawPath(outside);

    // The time axis, and the trigger point on it (or the start of the run without one).
    const double axisY = h - 8;
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kOutline);
    p.drawLine(QPointF(4, axisY), QPointF(w - 6, axisY));
    drawArrowHead(p, QPointF(w - 4, axisY), 1, 0);
    for (double x : {g.frameLeft, g.frameRight})
        p.drawLine(QPointF(x, g.bottom), QPointF(x, axisY + 3));
    if (s.recorder) {
        // The window moves on with the stream.
        p.drawLine(QPointF(g.frameRight + 4, g.bottom + 3),
                   QPointF(g.frameRight + 16, g.bottom + 3));
        drawArrowHead(p, QPointF(g.frameRight + 20, g.bottom + 3), 1, 0);
    }
    p.setPen(QPen(kTrigger, 1.5));
    p.setBrush(kTrigger);
    if (s.trigger) {
        p.setPen(QPen(kTrigger, 1, Qt::DashLine));
        p.drawLine(QPointF(g.triggerX, g.top), QPointF(g.triggerX, axisY));
        p.setPen(QPen(kTrigger, 1));
        // The edge the trigger waits for.
        const double dir = s.falling ? 1 : -1;
        const double ax = g.triggerX + 6;
        p.drawLine(QPointF(ax, g.mid - dir * 6), QPointF(ax, g.mid + dir * 4));
        drawArrowHead(p, QPointF(ax, g.mid + dir * 8), 0, dir);
    }
    drawArrowHead(p, QPointF(g.triggerX, axisY - 1), 0, -1);
    return pixmap;
}

} // namespace rizud
