/*
 * Implements TKnob, a rotary selector whose positions are the entries of a value series. Setters
 * either mark paint layers dirty or mark the whole series stale. A stale series is rebuilt by
 * ensureSeries on the next read, or by the zero-interval settle timer once control returns to the
 * event loop, which then announces the value. A rebuild fills the series (generated from the down
 * and up values, or the explicit entries), sets hints, angles and label places, and reselects the
 * nearest enabled entry. Mouse, key and wheel input go through SelectIndex, which announces at
 * once; valueChanged fires only when the value differs from the last one announced.
 */
#include "controls/knob.h"

#include "controls/knob_layout.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace rizud {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Labels and caption both start as 7-point Arial.
QFont smallArial()
{
    QFont font("Arial");
    font.setPointSize(7);
    return font;
}

// Reports whether the member changed, so setters skip invalidating when the same value is set
// again.
template <typename T> bool assign(T& member, const T& value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

TKnob::TKnob(QWidget* parent)
    : QWidget(parent), m_labelsFont(smallArial()), m_captionFont(smallArial())
{
    resize(90, 65);
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not erase the background before a paint event, so painting must cover the whole
    // widget or old pixels stay visible.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A single-shot timer with zero interval fires once after the current events are handled.
    // Restarting it folds several changes in a row into one settle.
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(0);
    connect(&m_settleTimer, &QTimer::timeout, this, &TKnob::settle);
    // The series starts stale, so the first read or the first event loop turn builds it.
    invalidateSeries();
}

// ---- change marking

void TKnob::invalidate(int layers)
{
    // Dirty layers accumulate across calls.
    m_dirtyLayers |= layers;
    // With force calc on, the series is built and the marked layers rendered now instead of at
    // paint time. During a rebuild, where selectNearest calls back into here, this waits until
    // m_building clears.
    if (m_forceCalc && !m_building) {
        ensureSeries();
        renderMarked();
    }
    update();
}

void TKnob::invalidateSeries()
{
    m_seriesDirty = true;
    m_settleTimer.start();
    invalidate(ScaleLayer | PointerLayer);
}

void TKnob::settle()
{
    // Rebuilds if still stale, then emits the value if it differs from the last one emitted.
    ensureSeries();
    announce();
}

void TKnob::announce()
{
    if (m_value == m_announced)
        return;
    m_announced = m_value;
    emit valueChanged(m_value);
}

void TKnob::ensureSeries() const
{
    // Const getters rebuild through const_cast. m_building keeps a call made during a rebuild from
    // starting another.
    if (m_seriesDirty && !m_building)
        const_cast<TKnob*>(this)->rebuildSeries();
}

// ---- properties

#define RIZUD_KNOB_SETTER(Name, Type, member, layers)                                              \
    void TKnob::Set##Name(Type value)                                                              \
    {                                                                                              \
        if (assign(member, value))                                                                 \
            invalidate(layers);                                                                    \
    }
// These settings can change entry values, angles, labels or hints, so they mark the series stale
// rather than only repainting. Scale and pointer are repainted through invalidateSeries.
#define RIZUD_KNOB_SERIES_SETTER(Name, Type, member)                                               \
    void TKnob::Set##Name(Type value)                                                              \
    {                                                                                              \
        if (assign(member, value))                                                                 \
            invalidateSeries();                                                                    \
    }

// Background colours repaint all three layers, tick and label colours the scale and pointer, and
// cursor and caption settings only the pointer.
RIZUD_KNOB_SETTER(BgColor, TColor, m_bgColor, DiscLayer | ScaleLayer | PointerLayer)
RIZUD_KNOB_SETTER(BgBCStartColor, TColor, m_bcStart, DiscLayer | ScaleLayer | PointerLayer)
RIZUD_KNOB_SETTER(BgBCEndColor, TColor, m_bcEnd, DiscLayer | ScaleLayer | PointerLayer)
RIZUD_KNOB_SETTER(BgTCColor, TColor, m_tcColor, DiscLayer | ScaleLayer | PointerLayer)
RIZUD_KNOB_SETTER(TicksColor, TColor, m_ticksColor, ScaleLayer | PointerLayer)
RIZUD_KNOB_SETTER(TicksMinorColor, TColor, m_ticksMinorColor, ScaleLayer | PointerLayer)
RIZUD_KNOB_SETTER(TicksDisableColor, TColor, m_ticksDisableColor, ScaleLayer | PointerLayer)
RIZUD_KNOB_SETTER(LabelsColor, TColor, m_labelsColor, ScaleLayer | PointerLayer)
RIZUD_KNOB_SETTER(CursorColor, TColor, m_cursorColor, PointerLayer)
RIZUD_KNOB_SETTER(CursorPosition, int, m_cursorPosition, PointerLayer)
RIZUD_KNOB_SETTER(CursorHeight, int, m_cursorHeight, PointerLayer)
RIZUD_KNOB_SETTER(CursorWidth, int, m_cursorWidth, PointerLayer)
RIZUD_KNOB_SETTER(CaptionFont, const QFont&, m_captionFont, PointerLayer)
RIZUD_KNOB_SETTER(CaptionVisible, bool, m_captionVisible, PointerLayer)
RIZUD_KNOB_SERIES_SETTER(BgKnobCenterX, int, m_centerX)
RIZUD_KNOB_SERIES_SETTER(BgKnobCenterY, int, m_centerY)
RIZUD_KNOB_SERIES_SETTER(BgBCDiameter, int, m_bcDiameter)
RIZUD_KNOB_SERIES_SETTER(BgTCDiameter, int, m_tcDiameter)
RIZUD_KNOB_SERIES_SETTER(LabelsFont, const QFont&, m_labelsFont)
RIZUD_KNOB_SERIES_SETTER(LabelsDimension, TLabelDimension, m_labelsDimension)
RIZUD_KNOB_SERIES_SETTER(TicksSpace, int, m_ticksSpace)
RIZUD_KNOB_SERIES_SETTER(TicksLength, int, m_ticksLength)
RIZUD_KNOB_SERIES_SETTER(TicksMinorLength, int, m_ticksMinorLength)
RIZUD_KNOB_SERIES_SETTER(SeriesAutomatic, bool, m_automatic)
RIZUD_KNOB_SERIES_SETTER(SeriesValueDown, double, m_down)
RIZUD_KNOB_SERIES_SETTER(SeriesValueUp, double, m_up)
RIZUD_KNOB_SERIES_SETTER(SeriesValueClip, bool, m_clip)
RIZUD_KNOB_SERIES_SETTER(SeriesStep, TSeriesStep, m_step)
RIZUD_KNOB_SERIES_SETTER(SeriesSign, TSeriesSign, m_sign)
RIZUD_KNOB_SERIES_SETTER(SeriesDimension, const std::string&, m_unit)
RIZUD_KNOB_SERIES_SETTER(BaseExp, int, m_baseExp)
RIZUD_KNOB_SERIES_SETTER(HintAutomatic, bool, m_hintAutomatic)
RIZUD_KNOB_SERIES_SETTER(HintMain, const std::string&, m_hintMain)
RIZUD_KNOB_SERIES_SETTER(HintInvert, const std::string&, m_hintInvert)

#undef RIZUD_KNOB_SETTER
#undef RIZUD_KNOB_SERIES_SETTER

void TKnob::SetTicksStartAngle(double degrees)
{
    // Non-finite angles are ignored; the start is held to 0..180 degrees and the end to 180..360,
    // so the start never passes the end. For example, a start of 200 becomes 180.
    if (std::isfinite(degrees) && assign(m_startAngle, std::clamp(degrees, 0.0, 180.0)))
        invalidateSeries();
}

void TKnob::SetTicksEndAngle(double degrees)
{
    if (std::isfinite(degrees) && assign(m_endAngle, std::clamp(degrees, 180.0, 360.0)))
        invalidateSeries();
}

void TKnob::SetSeriesForceCalc(bool value)
{
    // Turning force calc on rebuilds and renders every layer at once through invalidate; turning
    // it off repaints nothing.
    m_forceCalc = value;
    if (value)
        invalidate(DiscLayer | ScaleLayer | PointerLayer);
}

void TKnob::SetSeriesValues(const TSeriesValues& values)
{
    // Explicit values are ignored while the series is automatic, since buildAutomatic would clear
    // them. They are stored without comparison and always mark the series stale.
    if (m_automatic)
        return;
    m_series = values;
    invalidateSeries();
}

void TKnob::SetSeriesEnableMin(double value)
{
    // A non-finite limit is stored as 0.
    if (assign(m_enableMin, std::isfinite(value) ? value : 0.0))
        invalidateSeries();
}

void TKnob::SetSeriesEnableMax(double value)
{
    if (assign(m_enableMax, std::isfinite(value) ? value : 0.0))
        invalidateSeries();
}

void TKnob::setOnSeriesChange(std::function<void(TKnob&, double&)> handler)
{
    m_onSeriesChange = std::move(handler);
}

const TSeriesValues& TKnob::SeriesValues() const
{
    // The getters rebuild first, so they never return a stale series, value or index.
    ensureSeries();
    return m_series;
}

double TKnob::SeriesValue() const
{
    ensureSeries();
    return m_value;
}

int TKnob::SeriesIndex() const
{
    ensureSeries();
    return m_index;
}

TSeriesStep TKnob::SeriesStepUsed() const
{
    ensureSeries();
    return m_stepUsed;
}

std::string TKnob::Hint() const
{
    ensureSeries();
    // With no entry selected (index -1), the hint is empty.
    return m_index >= 0 ? m_series[m_index].hint : std::string();
}

// ---- the series

KnobTextStyle TKnob::textStyle() const
{
    KnobTextStyle style;
    style.baseExp = m_baseExp;
    style.sign = m_sign;
    style.dimension = m_labelsDimension;
    style.unit = m_unit;
    style.hintMain = m_hintMain;
    style.hintInvert = m_hintInvert;
    // The decimal separator follows the default QLocale at the time of each call.
    style.decimalSep = QLocale().decimalPoint().toStdString();
    return style;
}

KnobRange TKnob::enabled() const
{
    // Gives the first..last index range of entries the enable limits allow, or an empty range when
    // none are allowed.
    return enabledRange(m_series, m_enableMin, m_enableMax);
}

void TKnob::rebuildSeries()
{
    m_building = true;
    if (m_automatic)
        buildAutomatic();
    // The series counts as falling when its first value is greater than its last; a single entry
    // never counts as falling.
    m_falling = m_series.size() > 1 && m_series.front().value > m_series.back().value;
    const KnobTextStyle style = textStyle();
    // With automatic hints, every entry's hint becomes its formatted value; otherwise the hints
    // stay as given.
    for (auto& entry : m_series)
        if (m_hintAutomatic)
            entry.hint = knobHint(entry.value, style);
    placeEntries();
    m_seriesDirty = false;

    // Keep the selected value where possible, else take the last enabled entry.
    const KnobRange range = enabled();
    if (m_series.empty())
        m_index = -1; // the value waits for a series
    else if (m_value != 0)
        selectNearest(m_value);
    else
        selectNearest(range.empty() ? 0.0 : m_series[range.last].value);
    // The handler may change the value through its reference; a changed value reselects the
    // nearest entry.
    if (m_onSeriesChange) {
        double value = m_value;
        m_onSeriesChange(*this, value);
        if (value != m_value)
            selectNearest(value);
    }
    m_building = false;
    // Restarts the settle timer, so the rebuilt value is announced after control returns to the
    // event loop.
    m_settleTimer.start();
}

void TKnob::buildAutomatic()
{
    m_series.clear();
    // The ticks start this far from the centre. arcPixels is the scale's arc length. For example,
    // a span of 270 degrees at radius 30 gives about 141 pixels.
    const double tickRadius = m_bcDiameter / 2.0 + m_ticksSpace;
    KnobSeriesInput input;
    input.down = m_down;
    input.up = m_up;
    input.step = m_step;
    input.clip = m_clip;
    input.arcPixels = std::fabs(m_endAngle - m_startAngle) * kPi / 180 * tickRadius;
    const KnobSeries s = buildKnobSeries(input);
    m_stepUsed = s.kind;
    const int n = static_cast<int>(s.values.size());
    if (n == 0)
        return;

    const KnobTextStyle style = textStyle();
    // When m_down > m_up, built value i is stored at entry n-1-i and placed at dial position
    // n-1-i. The boxes stay in the built order so their indices match those chooseKnobLabels sees.
    const bool falling = m_down > m_up;
    const QFontMetrics fm(m_labelsFont);
    std::vector<QRectF> boxes(n);
    const QPointF centre(m_centerX, m_centerY);
    const double tickEnd = tickRadius + m_ticksLength;
    m_series.resize(n);
    for (int i = 0; i < n; ++i) {
        TSeriesValue& entry = m_series[falling ? n - 1 - i : i];
        entry.value = s.values[i];
        entry.code = s.codes[i];
        entry.caption = knobLabel(entry.value, style);
        // A label box is as wide as the text's advance and as high as cap height plus descent.
        const QSizeF size(fm.horizontalAdvance(QString::fromStdString(entry.caption)),
                          fm.capHeight() + fm.descent());
        const int dial = falling ? n - 1 - i : i;
        boxes[i] = knobAutoLabelRect(centre, knobEntryAngle(dial, n, m_startAngle, m_endAngle),
                                     tickEnd, size);
    }
    // The overlap test works on built-order indices; labelled[i] maps back to entry n-1-i when
    // falling, as in the loop above.
    const std::vector<bool> labelled =
        chooseKnobLabels(s, [&](int a, int b) { return boxes[a].intersects(boxes[b]); });
    for (int i = 0; i < n; ++i) {
        TSeriesValue& entry = m_series[falling ? n - 1 - i : i];
        entry.labelled = labelled[i];
        entry.labelX = static_cast<int>(std::lround(boxes[i].left()));
        entry.labelY = static_cast<int>(std::lround(boxes[i].top()));
    }
}

// Angles of every entry; label places of an explicit series.
void TKnob::placeEntries()
{
    const int n = static_cast<int>(m_series.size());
    const QPointF centre(m_centerX, m_centerY);
    const double tickEnd = m_bcDiameter / 2.0 + m_ticksSpace + m_ticksLength;
    const QFontMetrics fm(m_labelsFont);
    for (int i = 0; i < n; ++i) {
        TSeriesValue& entry = m_series[i];
        entry.angle = knobEntryAngle(i, n, m_startAngle, m_endAngle);
        // Automatic entries already got their label places in buildAutomatic.
        if (m_automatic)
            continue;
        const QString caption = QString::fromStdString(entry.caption);
        const QSizeF size(fm.horizontalAdvance(caption), fm.capHeight() + fm.descent());
        const QRectF box = knobExplicitLabelRect(centre, entry.angle, tickEnd, size);
        // The entry's own offsets are added after rounding to whole pixels.
        entry.labelX = static_cast<int>(std::lround(box.left())) + entry.labelOffsetX;
        entry.labelY = static_cast<int>(std::lround(box.top())) + entry.labelOffsetY;
    }
}

// ---- selection

void TKnob::selectNearest(double value)
{
    const int index = nearestEntry(m_series, enabled(), value);
    m_index = index;
    // When no entry is found, the index is -1 and the value 0.
    m_value = index >= 0 ? m_series[index].value : 0.0;
    updateHint();
    invalidate(PointerLayer);
}

void TKnob::SetSeriesValue(double value)
{
    // Returns early when nothing can change. The second check after ensureSeries catches a rebuild
    // that already landed on the requested value.
    if (value == m_value && !m_seriesDirty)
        return;
    ensureSeries();
    if (value == m_value)
        return;
    // With an empty series, the value is kept as given and announced at once. A later rebuild
    // selects the entry nearest to it.
    if (m_series.empty()) {
        m_value = value;
        announce();
        return;
    }
    selectNearest(value);
    // Announcement waits for settle, so several calls in a row emit once.
    m_settleTimer.start();
}

void TKnob::SetSeriesValueNow(double value)
{
    // Announcing here emits at once; because announce skips equal values, the later settle then
    // emits nothing.
    SetSeriesValue(value);
    announce();
}

void TKnob::SelectIndex(int index)
{
    ensureSeries();
    const KnobRange range = enabled();
    if (range.empty())
        return;
    // The index is held to the enabled entries. For example, with entries 2..7 enabled, 9 gives 7,
    // and Home's 0 gives 2.
    index = std::clamp(index, range.first, range.last);
    if (index == m_index)
        return;
    m_index = index;
    m_value = m_series[index].value;
    updateHint();
    invalidate(PointerLayer);
    announce();
}

void TKnob::updateHint()
{
    const QString hint = m_index >= 0 ? QString::fromStdString(m_series[m_index].hint) : QString();
    // Comparing with the current tooltip skips redundant updates and events.
    if (hint == toolTip())
        return;
    setToolTip(hint);
    setStatusTip(hint);
    // Qt shows a hint when the pointer arrives; one resting on the knob while its value
    // changes (a click, a key, the wheel) would keep reading the old value.
    if (!underMouse())
        return;
    QStatusTipEvent tip(hint);
    QCoreApplication::sendEvent(this, &tip);
    if (QToolTip::isVisible() && QToolTip::text() != hint)
        QToolTip::showText(QCursor::pos(), hint, this);
}

// ---- input

void TKnob::selectByPosition(QPointF pos)
{
    ensureSeries();
    const double dx = pos.x() - m_centerX;
    const double dy = pos.y() - m_centerY;
    const KnobRange range = enabled();
    // A point at the exact centre has no direction, and with nothing enabled there is nothing to
    // pick.
    if ((dx == 0 && dy == 0) || range.empty())
        return;
    // In widget coordinates, the angle is 0 straight below the centre, pi/2 to the left, pi above
    // and 3pi/2 to the right, held to 0..2pi. Entry angles are compared directly with it.
    double angle = std::atan2(-dx, dy);
    if (angle < 0)
        angle += 2 * kPi;
    // The nearest angle wins, found by a linear scan over the enabled entries only.
    int best = range.first;
    for (int i = range.first; i <= range.last; ++i)
        if (std::fabs(m_series[i].angle - angle) < std::fabs(m_series[best].angle - angle))
            best = i;
    SelectIndex(best);
}

void TKnob::mousePressEvent(QMouseEvent* event)
{
    // The press takes focus, so the keys then reach the knob.
    setFocus(Qt::MouseFocusReason);
    m_dragging = true;
    selectByPosition(event->position());
}

void TKnob::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        selectByPosition(event->position());
}

void TKnob::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging)
        selectByPosition(event->position());
    m_dragging = false;
}

void TKnob::keyPressEvent(QKeyEvent* event)
{
    ensureSeries();
    const int n = static_cast<int>(m_series.size());
    switch (event->key()) {
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Down:
        // These keys step one entry down or up. From index -1, SelectIndex clamps into the enabled
        // range.
        SelectIndex(m_index - 1);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_Right:
    case Qt::Key_Up:
        SelectIndex(m_index + 1);
        break;
    case Qt::Key_Home:
        SelectIndex(0);
        break;
    case Qt::Key_End:
        // End asks for the last entry, clamped to the last enabled one. With an empty series,
        // SelectIndex does nothing.
        SelectIndex(n - 1);
        break;
    default:
        // Other keys go to QWidget, which ignores them, so they travel on to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TKnob::wheelEvent(QWheelEvent* event)
{
    // Fine-grained wheels send parts of a step; they add up to whole steps.
    m_wheelRest += event->angleDelta().y();
    // 120 units make one step, and integer division keeps the remainder's sign. For example, three
    // events of 40 give one step, and -130 gives -1 with -10 kept.
    const int steps = m_wheelRest / 120;
    m_wheelRest -= steps * 120;
    if (steps != 0) {
        ensureSeries();
        SelectIndex(m_index + steps);
    }
    event->accept();
}

void TKnob::focusOutEvent(QFocusEvent* event)
{
    // Losing focus ends a drag, so a release that arrives elsewhere cannot leave the knob
    // following the mouse.
    m_dragging = false;
    QWidget::focusOutEvent(event);
}

void TKnob::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    emit mouseEntered();
}

void TKnob::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    emit mouseLeft();
}

void TKnob::changeEvent(QEvent* event)
{
    // Enabling or disabling the widget repaints the pointer layer.
    if (event->type() == QEvent::EnabledChange)
        invalidate(PointerLayer);
    QWidget::changeEvent(event);
}

void TKnob::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize dirties the disc layer too and rebuilds the series, which repaints scale and
    // pointer.
    m_dirtyLayers |= DiscLayer;
    invalidateSeries();
}

} // namespace rizud
