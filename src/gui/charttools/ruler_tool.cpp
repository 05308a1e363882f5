/*
 * Draws a ruler over a chart's bottom axis and keeps its ends tied to positions in m_place rather
 * than to pixels. Axis reads the axis range and pixel range, and rizud helpers such as
 * FractionPixel and SignalFraction convert between those and m_place. On every before-paint event,
 * PlaceRuler folds any drag into m_place through takeDrag and then sets the bounds again from
 * m_place, so the ruler moves with the axis. The ruler creates its TRulerMarkerBox, which is
 * visible only while both the ruler and the box flag are on. A right click opens the shared popup
 * menu.
 */
#include "charttools/ruler_tool.h"

#include "chart/chart_axis.h"
#include "chart/chart_panel.h"
#include "chart/qt_color.h"
#include "charttools/chart_tools.h"
#include "charttools/ruler_marker_box.h"
#include "charttools/ruler_menu.h"
#include "charttools/ruler_texts.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace rizud {

namespace {

// Pixels far off screen are kept within this, so that a ruler zoomed far in never overflows.
constexpr double kPixelLimit = 1 << 24;

int toPixel(double v)
{
    // Clamping to ±2^24 before rounding keeps the cast to int in range. Converting an out-of-range
    // double to int is undefined behaviour.
    return static_cast<int>(std::nearbyint(std::clamp(v, -kPixelLimit, kPixelLimit)));
}

} // namespace

TRulerToolEx::TRulerToolEx(QObject* owner) : TCustomBoxToolEx(owner)
{
    SetConstraints({60, 0, 17, 30});
    SetSize(60, 17);
    SetSnapToRect(false);
    SetBgVisible(false);
    SetRectVisible(false);
    SetRectColor(rgbColor(0, 0, 0));
    SetHint(QString::fromUtf8(ruler_text::RulerHint));
    setLayoutOnJoin(false);
    // Created last, and it exists for the ruler's whole life, so later code uses m_markerBox
    // without checking it.
    m_markerBox = new TRulerMarkerBox(this);
}

TRulerToolEx::~TRulerToolEx() = default;

void TRulerToolEx::SetFormat(TRulerFormat value)
{
    if (value != m_format) {
        m_format = value;
        if (Visible())
            Repaint();
    }
}

void TRulerToolEx::SetDimension(const QString& value)
{
    if (value != m_dimension) {
        m_dimension = value;
        // The dimension is shown only in the marker box, so only the box is repainted.
        if (m_markerBox->Visible())
            m_markerBox->Repaint();
    }
}

void TRulerToolEx::SetLabelColor(TColor value)
{
    if (value != m_labelColor) {
        m_labelColor = value;
        if (Visible())
            Repaint();
    }
}

void TRulerToolEx::SetTickColor(TColor value)
{
    if (value != m_tickColor) {
        m_tickColor = value;
        if (Visible())
            Repaint();
    }
}

void TRulerToolEx::SetVisibleMarkerBox(bool value)
{
    if (value == m_visibleMarkerBox)
        return;
    m_visibleMarkerBox = value;
    // The same rule as SetVisible: the box shows only when both the flag and the ruler are on.
    m_markerBox->SetVisible(value && Visible());
}

void TRulerToolEx::SetScaleRange(double maximum, double minimum)
{
    // Non-finite or equal bounds are ignored, since equal bounds would make a zero-width range. An
    // unchanged pair causes no repaint.
    if (!std::isfinite(maximum) || !std::isfinite(minimum) || maximum == minimum)
        return;
    if (maximum == m_place.maximum && minimum == m_place.minimum)
        return;
    m_place.maximum = maximum;
    m_place.minimum = minimum;
    if (Visible())
        Repaint();
}

void TRulerToolEx::SetRulerPositions(double end, double start)
{
    if (!std::isfinite(end) || !std::isfinite(start) || end == start)
        return;
    if (end == m_place.endPosition && start == m_place.startPosition)
        return;
    m_place.endPosition = end;
    m_place.startPosition = start;
    if (Visible())
        Repaint();
}

void TRulerToolEx::SetSignalRange(bool silent, double scale, double offset, double sigMax,
                                  double sigMin)
{
    // The helper reports whether anything changed. silent holds back the repaint even then.
    if (rizud::SetSignalRange(m_place, m_mapping, scale, offset, sigMax, sigMin) && !silent &&
        Visible())
        Repaint();
}

void TRulerToolEx::SetSignalMapping(double scale, double offset)
{
    // A non-positive or non-finite mapping is ignored without notice.
    if (scale > 0 && std::isfinite(scale) && std::isfinite(offset)) {
        m_mapping.scale = scale;
        m_mapping.offset = offset;
    }
}

RulerAxis TRulerToolEx::Axis() const
{
    const ChartPanel* chart = ParentChart();
    const ChartAxis* axis = chart ? chart->bottomAxis() : nullptr;
    // Without a chart or bottom axis this returns zeros; callers check valid() before using it.
    if (!axis)
        return {0, 0, 0, 0};
    return {axis->minimum(), axis->maximum(), axis->pixelOf(axis->minimum()),
            axis->pixelOf(axis->maximum())};
}

double TRulerToolEx::ScaleValueAt(int pixel) const
{
    return rizud::ScaleValueAt(Axis(), m_place, pixel);
}

double TRulerToolEx::ScalePixel(double value) const
{
    return rizud::ScalePixel(Axis(), m_place, value);
}

int TRulerToolEx::RulerLeft() const
{
    return toPixel(FractionPixel(Axis(), m_place, m_place.startPosition));
}

int TRulerToolEx::RulerWidth() const
{
    // Both ends are rounded the same way PlaceRuler rounds them, so this width matches the placed
    // bounds.
    return toPixel(FractionPixel(Axis(), m_place, m_place.endPosition)) - RulerLeft();
}

void TRulerToolEx::SetParentChart(ChartPanel* value)
{
    if (value == ParentChart())
        return;
    TCustomBoxToolEx::SetParentChart(value);
    // The marker box is moved to the same chart. Centring is done only when the top is still 0, so
    // a ruler whose top was set keeps it.
    m_markerBox->SetParentChart(value);
    if (value && TopEx() == 0)
        CentreVertically();
}

void TRulerToolEx::CentreVertically()
{
    const ChartPanel* chart = ParentChart();
    if (!chart)
        return;
    const QRect plot = chart->plotRect();
    // No centring when the plot is not taller than the ruler.
    if (plot.height() > Height())
        SetTopEx(plot.center().y() - Height() / 2);
}

void TRulerToolEx::SetVisible(bool value)
{
    // This must be read before the base call, after which Visible() already equals value.
    const bool changed = value != Visible();
    TCustomBoxToolEx::SetVisible(value);
    m_markerBox->SetVisible(value && m_visibleMarkerBox);
    if (changed && OnVisibleChange)
        OnVisibleChange(this);
}

void TRulerToolEx::BringToFront()
{
    m_markerBox->BringToFront();
    TCustomBoxToolEx::BringToFront();
}

void TRulerToolEx::ChartEvent(TToolChartEvent kind, QPainter* canvas, const QImage* image)
{
    // Every event except a before-paint on a visible ruler with a chart goes straight to the base.
    if (kind != TToolChartEvent::ceBeforePaint || !canvas || !Visible() || !ParentChart()) {
        TCustomBoxToolEx::ChartEvent(kind, canvas, image);
        return;
    }
    // The hook runs before placement, so changes it makes to scale or positions are used in this
    // same paint.
    if (OnBeforePlace)
        OnBeforePlace(this);
    TCustomBoxToolEx::ChartEvent(kind, canvas, image);
    PlaceRuler(*canvas);
}

void TRulerToolEx::takeDrag()
{
    const RulerAxis axis = Axis();
    // Converts the box's current pixel edges back into positions, so the drag is stored in
    // m_place. This runs only during a drag with a valid axis and place.
    if (DragState() == TBoxDragState::Idle || !axis.valid() || !m_place.valid())
        return;
    const int left = LeftEx();
    const int right = LeftEx() + Width();
    // With Ctrl held, the offset is measured from the last placed edges. Example: placed at
    // 100..300 with the left edge dragged to 80 gives ContinueScale(m_place, true, -20, 200).
    if (DragState() == TBoxDragState::Sizing && m_ctrlHeld && m_placedValid) {
        // The scale goes on under the moved end instead of stretching.
        const double width = m_placedRight - m_placedLeft;
        if (DragEdges() & snapLeft)
            ContinueScale(m_place, true, left - m_placedLeft, width);
        else if (DragEdges() & snapRight)
            ContinueScale(m_place, false, right - m_placedRight, width);
    }
    const double start = SignalFraction(axis, m_place, left);
    const double end = SignalFraction(axis, m_place, right);
    // If the conversion fails or collapses to one point, the old positions are kept.
    if (std::isfinite(start) && std::isfinite(end) && start != end) {
        m_place.startPosition = start;
        m_place.endPosition = end;
    }
    // These edges are remembered so that the next move's offset is measured from here, which makes
    // the Ctrl continuation step by step.
    m_placedLeft = left;
    m_placedRight = right;
    m_placedValid = true;
}

void TRulerToolEx::PlaceRuler(QPainter&)
{
    const RulerAxis axis = Axis();
    if (!axis.valid() || !m_place.valid()) {
        // Clearing this flag stops a later Ctrl resize from using stale edges.
        m_placedValid = false;
        return;
    }
    takeDrag();
    const int left = toPixel(FractionPixel(axis, m_place, m_place.startPosition));
    const int right = toPixel(FractionPixel(axis, m_place, m_place.endPosition));
    // A width of at least 1 keeps the box from being empty or negative.
    setBoundsQuiet(left, TopEx(), std::max(right - left, 1), Height());
    m_placedLeft = left;
    m_placedRight = right;
    m_placedValid = true;
}

void TRulerToolEx::DoBounding(TRect& rect)
{
    const RulerAxis axis = Axis();
    if (axis.valid() && m_place.valid()) {
        // Limits the ruler to the pixels of sigMin..sigMax, whichever way round the axis runs.
        // Example: signal pixels 400 and 50 with a proposed rect of 30..420 give 50..400. A rect
        // lying outside that span collapses to zero width.
        const int a = toPixel(axis.pixelOf(m_place.sigMin));
        const int b = toPixel(axis.pixelOf(m_place.sigMax));
        rect.Left = std::max(rect.Left, std::min(a, b));
        rect.Right = std::min(rect.Right, std::max(a, b));
        if (rect.Right < rect.Left)
            rect.Right = rect.Left;
    }
    TCustomBoxToolEx::DoBounding(rect);
}

void TRulerToolEx::MouseEvent(TToolMouseEvent kind, TMouseButton button, bool& handled,
                              int wheelDelta, int x, int y, TShiftState shift)
{
    // Ctrl is read on press and move only, so its state from the last move applies for the whole
    // drag.
    if (kind == TToolMouseEvent::meDown || kind == TToolMouseEvent::meMove)
        m_ctrlHeld = shift & ssCtrl;
    TCustomBoxToolEx::MouseEvent(kind, button, handled, wheelDelta, x, y, shift);
    // The ends follow the mouse at once, not only when the chart gets to paint.
    if (kind == TToolMouseEvent::meMove)
        takeDrag();
}

void TRulerToolEx::DoMoveEnd()
{
    TCustomBoxToolEx::DoMoveEnd();
    // Repainting reruns PlaceRuler with the final positions.
    Repaint();
}

void TRulerToolEx::DoSizeEnd()
{
    TCustomBoxToolEx::DoSizeEnd();
    Repaint();
}

void TRulerToolEx::DoRightClick(TShiftState shift, int x, int y, bool& handled)
{
    TCustomBoxToolEx::DoRightClick(shift, x, y, handled);
    if (!handled && ParentChart()) {
        PopupMenu(ParentChart()->mapToGlobal(QPoint(x, y)));
        handled = true;
    }
}

void TRulerToolEx::PopupMenu(const QPoint& globalPos)
{
    TRulerPopupMenu::instance().popupFor(this, nullptr, globalPos);
}

void TRulerToolEx::RulerSetup()
{
    if (OnRulerSetup)
        OnRulerSetup(this);
}

// Clips the ruler to the chart's width. It reports success only when more than 2 pixels are left.
bool TRulerToolEx::visibleSpan(int& x0, int& x1) const
{
    if (!ParentChart() || !Axis().valid() || !m_place.valid())
        return false;
    const int width = ParentChart()->width();
    x0 = std::clamp(BoxRect().Left, 0, width);
    x1 = std::clamp(BoxRect().Right, 0, width);
    return x1 - x0 > 2;
}

void TRulerToolEx::Paint(QPainter& canvas)
{
    int x0 = 0, x1 = 0;
    if (!visibleSpan(x0, x1))
        return;
    paintBackground(canvas, x0, x1);
    const TRect& r = BoxRect();
    const TColor chartColor = ParentChart()->color();
    // While dragging, guide lines are drawn at both visible ends across the plot, but only where
    // they fall inside it.
    if (DragState() != TBoxDragState::Idle) {
        const QRect plot = ParentChart()->plotRect();
        canvas.setPen(toQColor(BlendColor(m_guideColor, BgColor(), 50)));
        for (int x : {x0, x1 - 1})
            if (x >= plot.left() && x <= plot.right())
                canvas.drawLine(x, plot.top(), x, plot.bottom());
    }
    TColor frame = RectColor();
    // A transparency above 0 blends the frame toward the chart's colour.
    if (RectTransparency() > 0)
        frame = BlendColor(frame, chartColor, RectTransparency());
    canvas.setPen(toQColor(frame));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(x0, r.Top, x1 - x0 - 1, r.height() - 1);
    paintScale(canvas, x0, x1);
}

void TRulerToolEx::paintBackground(QPainter& canvas, int x0, int x1) const
{
    const TRect& r = BoxRect();
    const TColor base = colorToRgb(BgColor());
    const bool light = Brightness(base) > 128;
    // Draws a vertical gradient, one line per pixel row, with f running from 0 at the top to 1 at
    // the bottom. A light background (brightness over 128) darkens toward the bottom, while a dark
    // one starts lighter at the top. A single row uses the top colour.
    const TColor top = light ? base : ShiftColor(base, 64);
    const TColor bottom = light ? ShiftColor(base, -40) : base;
    const int rows = std::max(r.height(), 1);
    for (int row = 0; row < rows; ++row) {
        const double f = rows > 1 ? double(row) / (rows - 1) : 0;
        canvas.setPen(toQColor(BlendColor(top, bottom, 100 * f)));
        canvas.drawLine(x0, r.Top + row, x1 - 1, r.Top + row);
    }
}

void TRulerToolEx::paintScale(QPainter& canvas, int x0, int x1) const
{
    const TRect& r = BoxRect();
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    // The font is 7 pixels smaller than the box height, but at least 4. The default height of 17
    // gives 10 pixels.
    font.setPixelSize(std::max(r.height() - 7, 4));
    canvas.setFont(font);
    const QFontMetrics fm(font);
    const RulerTicks ticks =
        LayoutRulerTicks(Axis(), m_place, m_format, x0, x1, [&fm](const std::string& s) {
            return double(fm.horizontalAdvance(QString::fromStdString(s)));
        });
    const int bottom = r.Bottom - 1;
    // Labels sit 4 pixels plus the font height above the bottom, 2 pixels right of their major
    // tick.
    const int labelTop = r.Bottom - fm.height() - 4;
    const QColor tick = toQColor(m_tickColor);
    for (const RulerTick& t : ticks.major) {
        const int x = toPixel(t.pixel);
        canvas.setPen(tick);
        canvas.drawLine(x, r.Top, x, bottom);
        if (t.labelled) {
            canvas.setPen(toQColor(m_labelColor));
            canvas.drawText(x + 2, labelTop + fm.ascent(), QString::fromStdString(t.label));
        }
    }
    // Minor ticks of length 5 or more are blended less toward the background than shorter ones.
    const QColor longTick = toQColor(BlendColor(m_tickColor, BgColor(), 20));
    const QColor shortTick = toQColor(BlendColor(m_tickColor, BgColor(), 40));
    for (const RulerMinorTick& m : ticks.minor) {
        const int x = toPixel(m.pixel);
        canvas.setPen(m.length >= 5 ? longTick : shortTick);
        // Each minor tick rises m.length pixels from the bottom row.
        canvas.drawLine(x, bottom - m.length + 1, x, bottom);
    }
}

} // namespace rizud
