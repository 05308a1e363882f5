/*
 * Draws a chart of axes, grids and line series into a back buffer and puts it on screen, with a
 * tool hook painting its tools either onto a kept copy of that buffer or straight onto it. Two
 * flags link the steps: m_chartDirty asks for a full render, m_toolsDirty for the tools to be
 * painted again, and composeFrame, called from paintEvent, clears them. Each render first lays out
 * the axes for the target size; renderTo does the same for exports at another size and then
 * restores the screen layout. Mouse, wheel, enter, leave, key and timer events become tool events
 * and go to the hook, which may also supply hints.
 */
#include "chart_panel.h"

#include "chart_cursors.h"
#include "chart_tool_hook.h"
#include "dotted_lines.h"
#include "key_codes.h"
#include "qt_color.h"
#include "series_renderer.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rizud {
namespace {

// Length in pixels of an axis tick; layoutAxes reserves room for it and drawAxis draws it, so both
// must keep using this one value.
constexpr int kTick = 4;
// Pixel spacing passed to ChartAxis::labelStep for vertical axes; horizontal labels sit side by
// side and so get the wider spacing below.
constexpr int kVerticalLabelSpacing = 30;
constexpr int kHorizontalLabelSpacing = 90;

// Builds the tool shift state from the modifiers and the buttons held at event time; on a release
// Qt no longer lists the released button.
TShiftState shiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    TShiftState s = 0;
    if (mods & Qt::ShiftModifier)
        s |= ssShift;
    if (mods & Qt::AltModifier)
        s |= ssAlt;
    if (mods & Qt::ControlModifier)
        s |= ssCtrl;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

// Every button other than right and middle, including NoButton and extra buttons, is reported as
// mbLeft.
TMouseButton buttonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        return TMouseButton::mbLeft;
    }
}

} // namespace

// The six built-in axes are created in this order because axis(kind) uses the kind's value as an
// index into m_axes. Every axis goes into both the owning list and the draw order. Mouse tracking
// lets moves reach the tools with no button held, and the opaque flag holds because paintEvent
// covers the whole widget with the frame.
ChartPanel::ChartPanel(QWidget* parent) : QWidget(parent)
{
    for (auto kind : {ChartAxisKind::Left, ChartAxisKind::Top, ChartAxisKind::Right,
                      ChartAxisKind::Bottom, ChartAxisKind::Depth, ChartAxisKind::DepthTop}) {
        m_axes.push_back(std::make_unique<ChartAxis>(this, kind));
        m_drawOrder.push_back(m_axes.back().get());
    }
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
}

// The flag is set first so that redraw requests made while the hook tears itself down
// (invalidateChart, RepaintTools) do nothing; the hook is told before it is freed.
ChartPanel::~ChartPanel()
{
    m_destroying = true;
    if (m_toolHook)
        m_toolHook->panelDestroying();
    m_toolHook.reset();
}

// Out-of-range indices, negative ones included, give nullptr.
ChartAxis* ChartPanel::axisAt(int index) const
{
    return index >= 0 && index < axisCount() ? m_axes[static_cast<size_t>(index)].get() : nullptr;
}

int ChartPanel::axisIndex(const ChartAxis* axis) const
{
    for (size_t i = 0; i < m_axes.size(); ++i)
        if (m_axes[i].get() == axis)
            return static_cast<int>(i);
    return -1;
}

// Custom has no fixed slot and gives nullptr; the other kinds rely on the constructor's order.
ChartAxis* ChartPanel::axis(ChartAxisKind kind) const
{
    const int i = static_cast<int>(kind);
    return kind == ChartAxisKind::Custom ? nullptr : m_axes[static_cast<size_t>(i)].get();
}

// Appended to both lists, so the new axis takes the next list index and is drawn last, over the
// others.
ChartAxis* ChartPanel::addCustomAxis()
{
    m_axes.push_back(std::make_unique<ChartAxis>(this, ChartAxisKind::Custom));
    m_drawOrder.push_back(m_axes.back().get());
    invalidateChart();
    return m_axes.back().get();
}

// Only custom axes of this chart are removed. Series that used the axis are reset to nullptr,
// which renderChart treats as the left axis. The draw-order entry goes before the owning pointer
// frees the axis; both finds rely on every axis being in both lists.
void ChartPanel::removeCustomAxis(ChartAxis* axis)
{
    if (!axis || !axis->isCustom() || axisIndex(axis) < 0)
        return;
    for (auto& s : m_series)
        if (s->verticalAxis() == axis)
            s->setVerticalAxis(nullptr);
    m_drawOrder.erase(std::find(m_drawOrder.begin(), m_drawOrder.end(), axis));
    m_axes.erase(std::find_if(m_axes.begin(), m_axes.end(),
                              [axis](const auto& a) { return a.get() == axis; }));
    invalidateChart();
}

// Nothing happens for an axis not in the draw order or one already last. No redraw is requested
// here; redrawVerticalAxes or the next render shows the new order.
void ChartPanel::moveAxisToTop(ChartAxis* axis)
{
    const auto it = std::find(m_drawOrder.begin(), m_drawOrder.end(), axis);
    if (it == m_drawOrder.end() || it + 1 == m_drawOrder.end())
        return;
    m_drawOrder.erase(it);
    m_drawOrder.push_back(axis);
}

// Works only while the back buffer holds a current render, and uses the axis geometry of the last
// layout. The tools are marked dirty so that a kept layer is copied again from the changed buffer;
// no update is scheduled.
void ChartPanel::redrawVerticalAxes()
{
    if (m_backBuffer.isNull() || m_chartDirty)
        return;
    QPainter painter(&m_backBuffer);
    painter.setFont(font());
    for (ChartAxis* a : m_drawOrder)
        if (a->visible() && !a->horizontal())
            drawAxis(painter, *a);
    m_toolsDirty = true;
}

ChartSeries* ChartPanel::seriesAt(int index) const
{
    return index >= 0 && index < seriesCount() ? m_series[static_cast<size_t>(index)].get()
                                               : nullptr;
}

// The panel owns the series; the returned pointer stays valid until removeSeries or the panel's
// destruction.
ChartSeries* ChartPanel::addSeries()
{
    m_series.push_back(std::make_unique<ChartSeries>(this));
    invalidateChart();
    return m_series.back().get();
}

// A pointer that is not one of this panel's series is ignored; a removed series is freed at once.
void ChartPanel::removeSeries(ChartSeries* series)
{
    const auto it = std::find_if(m_series.begin(), m_series.end(),
                                 [series](const auto& s) { return s.get() == series; });
    if (it != m_series.end()) {
        m_series.erase(it);
        invalidateChart();
    }
}

// An unchanged colour does nothing; otherwise the hook hears of it before the redraw is requested.
void ChartPanel::setColor(TColor value)
{
    if (value == m_color)
        return;
    m_color = value;
    if (m_toolHook)
        m_toolHook->colorChanged();
    invalidateChart();
}

void ChartPanel::setFrameColor(TColor value)
{
    m_frameColor = value;
    invalidateChart();
}

void ChartPanel::setPlotMargins(const QMargins& margins)
{
    m_margins = margins;
    invalidateChart();
}

// The handler may rewrite both the value and the text; see axisLabel for which one wins.
void ChartPanel::setAxisLabelHandler(
    std::function<void(const ChartAxis&, double&, QString&)> handler)
{
    m_labelHandler = std::move(handler);
    invalidateChart();
}

void ChartPanel::setToolHook(std::unique_ptr<ChartToolHook> hook)
{
    m_toolHook = std::move(hook);
}

// Ignored while locked or during destruction; update() only schedules the paint, so several
// requests lead to one render.
void ChartPanel::invalidateChart()
{
    if (m_invalidationLocked || m_destroying)
        return;
    m_chartDirty = true;
    update();
}

void ChartPanel::axisChanged(ChartAxis*)
{
    invalidateChart();
}

// Without a kept layer the old tools were painted into the back buffer itself, so only a new
// render of the chart can remove them. The repaint is synchronous and happens only after the first
// paint and while visible.
void ChartPanel::RepaintTools()
{
    if (m_destroying)
        return;
    m_toolsDirty = true;
    if (!m_keepToolLayer)
        m_chartDirty = true;
    if (m_shownOnce && isVisible())
        repaint();
}

void ChartPanel::setToolLayerMode(bool keep, bool freeWhenNotKept)
{
    // A chart image that carried the tools cannot serve as the clean base of a layer.
    if (keep && !m_keepToolLayer)
        m_chartDirty = true;
    // Changing the mode in either direction leaves the tool image out of date.
    if (keep != m_keepToolLayer)
        m_toolsDirty = true;
    m_keepToolLayer = keep;
    m_freeToolLayer = freeWhenNotKept;
}

bool ChartPanel::startToolTimer(int milliseconds)
{
    // startTimer returns 0 when no timer could start, which is reported as false.
    if (m_toolTimer != 0)
        return true; // one pending timer serves every request until it fires
    m_toolTimer = startTimer(milliseconds);
    return m_toolTimer != 0;
}

// Only the tool timer is handled here; it is killed on its first firing so that it behaves as a
// one-shot, and the id is cleared before the hook runs so that the hook can start a new one.
void ChartPanel::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_toolTimer) {
        QWidget::timerEvent(event);
        return;
    }
    killTimer(m_toolTimer);
    m_toolTimer = 0;
    if (m_toolHook)
        m_toolHook->timerFired();
}

// Only records the state for mouseCaptured; no Qt mouse grab is made.
void ChartPanel::captureMouse()
{
    m_mouseCaptured = true;
}

void ChartPanel::releaseMouseCapture()
{
    m_mouseCaptured = false;
}

// For crDefault the widget's own cursor is removed, so the parent's cursor shows.
void ChartPanel::setChartCursor(int cursorId)
{
    m_cursorId = cursorId;
    if (cursorId == crDefault)
        unsetCursor();
    else
        setCursor(chartCursorFor(cursorId));
}

// ---- layout and rendering ----

QString ChartPanel::axisLabel(const ChartAxis& axis, double value, double step) const
{
    // The handler gets a copy of the value. If it changed the value but left the default text, the
    // text is made anew from the new value; if it changed the text, its text is kept. Example: a
    // handler that turns 1000 into 1 and leaves the text gives the label for 1.
    QString text = axis.labelText(value, step);
    if (m_labelHandler) {
        double v = value;
        m_labelHandler(axis, v, text);
        if (v != value && text == axis.labelText(value, step))
            text = axis.labelText(v, step);
    }
    return text;
}

// Only the lowest and highest labelled values in the range are measured. Example: range 0 to 250
// with step 50 measures the labels of 0 and 250. A step of zero or less gives width 0.
int ChartPanel::labelWidth(const ChartAxis& axis) const
{
    const QFontMetrics fm(font());
    const double step = axis.labelStep(kVerticalLabelSpacing);
    const double lo = std::min(axis.minimum(), axis.maximum());
    const double hi = std::max(axis.minimum(), axis.maximum());
    int w = 0;
    if (step > 0) {
        for (double v : {std::ceil(lo / step) * step, std::floor(hi / step) * step})
            w = std::max(w, fm.horizontalAdvance(axisLabel(axis, v, step)));
    }
    return w;
}

// Lays out in two passes. The first takes the plot from the bare margins; horizontal axes raise
// the top or bottom space, and vertical axes get a provisional span so that labelStep sees a pixel
// length and their label width can be measured. Axes on the same side do not stack: each side
// takes the largest need. The plot is then rebuilt, never smaller than 1 by 1, and every axis,
// hidden ones included, is placed along it.
void ChartPanel::layoutAxes(const QSize& size)
{
    const QFontMetrics fm(font());
    int left = m_margins.left();
    int right = m_margins.right();
    int top = m_margins.top();
    int bottom = m_margins.bottom();
    // First pass with the bare margins so that label steps have a plausible pixel size.
    m_plot = QRect(left, top, std::max(size.width() - left - right, 1),
                   std::max(size.height() - top - bottom, 1));
    int leftLabels = 0;
    int rightLabels = 0;
    for (const auto& a : m_axes) {
        if (!a->visible())
            continue;
        if (a->horizontal()) {
            const int h = (a->labelsVisible() ? fm.height() + kTick + 2 : kTick) +
                          (a->title().isEmpty() ? 0 : fm.height() + 2);
            if (a->otherSide())
                top = std::max(top, m_margins.top() + h);
            else
                bottom = std::max(bottom, m_margins.bottom() + h);
            continue;
        }
        const int sizeY = m_plot.height();
        a->setGeometry(top + static_cast<int>(sizeY * a->startPosition() / 100),
                       top + static_cast<int>(sizeY * a->endPosition() / 100), 0);
        const int w = (a->labelsVisible() ? labelWidth(*a) + kTick + 3 : kTick) +
                      (a->title().isEmpty() ? 0 : fm.height() + 2);
        (a->otherSide() ? rightLabels : leftLabels) =
            std::max(a->otherSide() ? rightLabels : leftLabels, w);
    }
    left += leftLabels;
    right += rightLabels;
    m_plot = QRect(left, top, std::max(size.width() - left - right, 1),
                   std::max(size.height() - top - bottom, 1));
    // Start and end positions are percentages of the plot's width or height less one pixel.
    // Example: a plot 501 pixels wide from x 10 with positions 0 and 100 gives pixels 10 to 510.
    for (const auto& a : m_axes) {
        if (a->horizontal()) {
            const int w = m_plot.width() - 1;
            a->setGeometry(
                m_plot.left() + static_cast<int>(std::lround(w * a->startPosition() / 100)),
                m_plot.left() + static_cast<int>(std::lround(w * a->endPosition() / 100)),
                a->otherSide() ? m_plot.top() : m_plot.bottom());
        } else {
            const int h = m_plot.height() - 1;
            a->setGeometry(m_plot.top() +
                               static_cast<int>(std::lround(h * a->startPosition() / 100)),
                           m_plot.top() + static_cast<int>(std::lround(h * a->endPosition() / 100)),
                           a->otherSide() ? m_plot.right() : m_plot.left());
        }
    }
}

void ChartPanel::updateLayout()
{
    layoutAxes(size());
}

// Major lines fall on multiples of the step from the first one at or above the lower end. The
// tolerance of step * 1e-9 keeps the last multiple from being lost to rounding. Minor lines fall
// halfway between, starting half a step below and skipping those under the lower end. Example: 0
// to 100 with step 25 gives majors 0, 25, 50, 75 and 100 and minors 12.5 to 87.5.
void ChartPanel::drawGrid(QPainter& painter, const ChartAxis& axis)
{
    const double step =
        axis.labelStep(axis.horizontal() ? kHorizontalLabelSpacing : kVerticalLabelSpacing);
    if (step <= 0)
        return;
    const double lo = std::min(axis.minimum(), axis.maximum());
    const double hi = std::max(axis.minimum(), axis.maximum());
    const QColor major = toQColor(axis.gridColor());
    auto line = [&](DottedLines& dots, double v) {
        const int p = axis.calcPosValue(v);
        if (axis.horizontal())
            dots.draw({p, m_plot.top()}, {p, m_plot.bottom()});
        else
            dots.draw({m_plot.left(), p}, {m_plot.right(), p});
    };
    const double first = std::ceil(lo / step) * step;
    DottedLines majorLines(painter, major);
    for (double v = first; v <= hi + step * 1e-9; v += step)
        line(majorLines, v);
    if (axis.minorGridVisible()) {
        QColor minor = major;
        minor.setAlpha(110);
        DottedLines minorLines(painter, minor);
        for (double v = first - step / 2; v <= hi; v += step)
            if (v >= lo)
                line(minorLines, v);
    }
}

// Ticks and labels use the same step and tolerance as the grid so that they line up. A horizontal
// axis draws its ticks downward, or upward on the other side, with labels centred on each tick and
// the title one text line further out.
void ChartPanel::drawAxis(QPainter& painter, const ChartAxis& axis)
{
    const QFontMetrics fm(painter.fontMetrics());
    const QColor color = toQColor(axis.color());
    painter.setPen(QPen(color, 1));
    const int pos = axis.axisLinePos();
    const double step =
        axis.labelStep(axis.horizontal() ? kHorizontalLabelSpacing : kVerticalLabelSpacing);
    const double lo = std::min(axis.minimum(), axis.maximum());
    const double hi = std::max(axis.minimum(), axis.maximum());
    if (axis.horizontal()) {
        painter.drawLine(axis.startPixel(), pos, axis.endPixel(), pos);
        const int dir = axis.otherSide() ? -1 : 1;
        if (step > 0) {
            for (double v = std::ceil(lo / step) * step; v <= hi + step * 1e-9; v += step) {
                const int x = axis.calcPosValue(v);
                painter.drawLine(x, pos, x, pos + dir * kTick);
                if (!axis.labelsVisible())
                    continue;
                const QString text = axisLabel(axis, v, step);
                const int w = fm.horizontalAdvance(text);
                const int y =
                    dir > 0 ? pos + kTick + 1 + fm.ascent() : pos - kTick - 1 - fm.descent();
                painter.drawText(x - w / 2, y, text);
            }
        }
        if (!axis.title().isEmpty()) {
            const int w = fm.horizontalAdvance(axis.title());
            const int y = dir > 0 ? pos + kTick + fm.height() + 2 + fm.ascent()
                                  : pos - kTick - fm.height() - 2 - fm.descent();
            painter.drawText((axis.startPixel() + axis.endPixel() - w) / 2, y, axis.title());
        }
        return;
    }
    // A vertical axis draws its ticks to the left, or to the right on the other side. Labels end
    // at the tick on the left side and start after it on the right. Each baseline is centred on
    // the tick and clamped so that the labels stay within the axis span.
    const int a = std::min(axis.startPixel(), axis.endPixel());
    const int b = std::max(axis.startPixel(), axis.endPixel());
    painter.drawLine(pos, a, pos, b);
    const int dir = axis.otherSide() ? 1 : -1;
    int widest = 0;
    if (step > 0) {
        for (double v = std::ceil(lo / step) * step; v <= hi + step * 1e-9; v += step) {
            const int y = axis.calcPosValue(v);
            painter.drawLine(pos, y, pos + dir * kTick, y);
            if (!axis.labelsVisible())
                continue;
            const QString text = axisLabel(axis, v, step);
            const int w = fm.horizontalAdvance(text);
            widest = std::max(widest, w);
            const int x = dir < 0 ? pos - kTick - 2 - w : pos + kTick + 2;
            const int ty = std::clamp(y + fm.ascent() / 2 - 1, a + fm.ascent() - 2, b + 1);
            painter.drawText(x, ty, text);
        }
    }
    // The title is rotated so that it reads bottom to top on the left and top to bottom on the
    // right, and is placed beyond the widest label drawn.
    if (!axis.title().isEmpty()) {
        painter.save();
        const int x = dir < 0 ? pos - kTick - 4 - widest - fm.descent()
                              : pos + kTick + 4 + widest + fm.ascent();
        painter.translate(x, (a + b) / 2);
        painter.rotate(dir < 0 ? -90 : 90);
        painter.drawText(-fm.horizontalAdvance(axis.title()) / 2, 0, axis.title());
        painter.restore();
    }
}

// Drawing order matters: background, grids, series, frame, and axes last, so that axes stay over
// the data. Series use the bottom axis for x, and their own vertical axis or else the left one for
// y.
void ChartPanel::renderChart(QPainter& painter, const QSize& size)
{
    layoutAxes(size);
    painter.setFont(font());
    painter.fillRect(QRect(QPoint(0, 0), size), toQColor(m_color));
    ChartAxis* xAxis = bottomAxis();
    for (ChartAxis* a : m_drawOrder)
        if (a->visible() && a->gridVisible())
            drawGrid(painter, *a);
    for (const auto& s : m_series) {
        const ChartAxis* y = s->verticalAxis() ? s->verticalAxis() : leftAxis();
        drawSeries(painter, *s, *xAxis, *y, m_plot);
    }
    // The rectangle is shrunk by one pixel because drawRect with a one-pixel pen reaches one pixel
    // past its width and height; this keeps the frame inside the plot.
    painter.setPen(QPen(toQColor(m_frameColor), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_plot.adjusted(0, 0, -1, -1));
    for (ChartAxis* a : m_drawOrder)
        if (a->visible())
            drawAxis(painter, *a);
}

// Renders the chart again when it is marked dirty or the size has changed, making a new buffer on
// resize. With a kept layer, the back buffer stays free of tools and the layer is a byte copy of
// it plus the tools, so tool changes cost only a copy; the copy relies on both images having the
// same size and format, which the check above ensures. Without a kept layer, the tools are painted
// straight into the back buffer. The returned reference stays valid until the next call.
const QImage& ChartPanel::composeFrame()
{
    const QSize sz = size().expandedTo(QSize(1, 1));
    bool renderedAnew = false;
    if (m_chartDirty || m_backBuffer.size() != sz) {
        if (m_backBuffer.size() != sz)
            m_backBuffer = QImage(sz, QImage::Format_RGB32);
        QPainter painter(&m_backBuffer);
        renderChart(painter, sz);
        m_chartDirty = false;
        renderedAnew = true;
        ++m_renderCount;
    }
    if (m_keepToolLayer) {
        bool dirty = m_toolsDirty || renderedAnew;
        if (m_toolLayer.size() != m_backBuffer.size() ||
            m_toolLayer.format() != m_backBuffer.format()) {
            m_toolLayer = QImage(m_backBuffer.size(), m_backBuffer.format());
            dirty = true;
        }
        if (dirty) {
            std::memcpy(m_toolLayer.bits(), m_backBuffer.constBits(),
                        static_cast<size_t>(m_backBuffer.sizeInBytes()));
            if (m_toolHook) {
                QPainter painter(&m_toolLayer);
                painter.setFont(font());
                m_toolHook->paintTools(painter);
            }
        }
        m_toolsDirty = false;
        return m_toolLayer;
    }
    if (m_freeToolLayer)
        m_toolLayer = QImage();
    if ((renderedAnew || m_toolsDirty) && m_toolHook) {
        QPainter painter(&m_backBuffer);
        painter.setFont(font());
        m_toolHook->paintTools(painter);
    }
    m_toolsDirty = false;
    return m_backBuffer;
}

// Renders into a new image rather than the back buffer, so the screen's cache is left untouched;
// the tools are included.
QImage ChartPanel::renderImage()
{
    const QSize sz = size().expandedTo(QSize(1, 1));
    QImage image(sz, QImage::Format_RGB32);
    QPainter painter(&image);
    renderTo(painter);
    return image;
}

void ChartPanel::renderTo(QPainter& painter)
{
    renderTo(painter, size());
}

// Tools are painted in the picture's layout. When the size differs from the panel's, the screen
// layout is restored with invalidation locked, so any redraw asked for while the axes move back is
// ignored. The previous lock state is restored afterwards.
void ChartPanel::renderTo(QPainter& painter, const QSize& size)
{
    const QSize own = this->size().expandedTo(QSize(1, 1));
    const QSize sz = size.expandedTo(QSize(1, 1));
    renderChart(painter, sz);
    if (m_toolHook) {
        painter.setFont(font());
        m_toolHook->paintTools(painter);
    }
    if (sz != own) {
        // Laying out for the picture moved the axes; the screen's layout comes back unchanged.
        const bool locked = m_invalidationLocked;
        m_invalidationLocked = true;
        layoutAxes(own);
        m_invalidationLocked = locked;
    }
}

// Marks the panel as shown, which lets RepaintTools repaint synchronously; the whole frame is
// drawn whatever region was asked for.
void ChartPanel::paintEvent(QPaintEvent*)
{
    m_shownOnce = true;
    const QImage& frame = composeFrame();
    QPainter painter(this);
    painter.drawImage(0, 0, frame);
}

// Lays out at once so that the plot rectangle and axis geometry match the new size before the next
// paint.
void ChartPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_chartDirty = true;
    layoutAxes(size());
}

// ---- events routed to the tools ----

void ChartPanel::forwardMouse(TToolMouseEvent kind, TMouseButton button, int wheelDelta, QPoint pos,
                              TShiftState shift)
{
    if (m_toolHook)
        m_toolHook->mouseEvent(kind, button, wheelDelta, pos.x(), pos.y(), shift);
}

// Remembers a left press on the panel so that the matching release can be reported as a click.
void ChartPanel::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    forwardMouse(TToolMouseEvent::meDown, buttonOf(event->button()), 0, pos,
                 shiftOf(event->modifiers(), event->buttons()));
}

// Move events carry mbLeft as a placeholder button; the hint is worked out after the tools have
// seen the move.
void ChartPanel::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    forwardMouse(TToolMouseEvent::meMove, TMouseButton::mbLeft, 0, pos,
                 shiftOf(event->modifiers(), event->buttons()));
    updateHint(pos);
}

// Starts from the chart's own hint, which the tools may replace. Only a change is acted on: a
// shown tooltip is hidden so that the new text appears, and with hints off the tooltip is cleared.
void ChartPanel::updateHint(QPoint pos)
{
    QString hint = m_chartHint;
    if (m_toolHook)
        m_toolHook->hintAt(pos.x(), pos.y(), hint);
    if (hint != m_shownHint) {
        if (m_showHints)
            QToolTip::hideText();
        m_shownHint = hint;
        setToolTip(m_showHints ? hint : QString());
    }
}

void ChartPanel::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const TShiftState shift = shiftOf(event->modifiers(), event->buttons());
    // A left press and release on the panel is a click, reported before the release.
    if (event->button() == Qt::LeftButton && m_leftPressed) {
        m_leftPressed = false;
        if (rect().contains(pos))
            forwardMouse(TToolMouseEvent::meClick, TMouseButton::mbLeft, 0, pos, shift);
    }
    forwardMouse(TToolMouseEvent::meUp, buttonOf(event->button()), 0, pos, shift);
}

// Qt sends this event in place of the second press, so a down event is sent as well, both flagged
// as double. m_leftPressed is not set here, so the second release gives no click.
void ChartPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const TShiftState shift = shiftOf(event->modifiers(), event->buttons()) | ssDouble;
    if (event->button() == Qt::LeftButton)
        forwardMouse(TToolMouseEvent::meDblClick, TMouseButton::mbLeft, 0, pos, shift);
    forwardMouse(TToolMouseEvent::meDown, buttonOf(event->button()), 0, pos, shift);
}

void ChartPanel::wheelEvent(QWheelEvent* event)
{
    // Some platforms turn a wheel turned with Shift into a sideways one.
    const QPoint delta = event->angleDelta();
    // The vertical wheel delta is used when there is one, else the horizontal one, as Qt reports
    // it in eighths of a degree.
    forwardMouse(TToolMouseEvent::meWheel, TMouseButton::mbMiddle,
                 delta.y() != 0 ? delta.y() : delta.x(), event->position().toPoint(),
                 shiftOf(event->modifiers(), event->buttons()));
}

void ChartPanel::enterEvent(QEnterEvent*)
{
    // The position is the cursor's current one mapped to the panel; no buttons are reported, and
    // modifiers are asked of the system.
    forwardMouse(TToolMouseEvent::meEnter, TMouseButton::mbLeft, 0, mapFromGlobal(QCursor::pos()),
                 shiftOf(QGuiApplication::queryKeyboardModifiers(), Qt::NoButton));
}

void ChartPanel::leaveEvent(QEvent*)
{
    forwardMouse(TToolMouseEvent::meLeave, TMouseButton::mbLeft, 0, mapFromGlobal(QCursor::pos()),
                 shiftOf(QGuiApplication::queryKeyboardModifiers(), Qt::NoButton));
}

void ChartPanel::keyPressEvent(QKeyEvent* event)
{
    const TShortCut sc = shortCutOf(*event);
    // Keys go to the tools only when the hook routes keys and the shortcut's low byte is not zero;
    // a key the tools handle is accepted, any other gets the default handling.
    if (m_toolHook && m_toolHook->routesKeys() && (sc & 0xFF) != 0 && m_toolHook->keyDown(sc)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace rizud
