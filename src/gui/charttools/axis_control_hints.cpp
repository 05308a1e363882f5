// The chart hints of the axis control tool: what a drag is changing, or what a handle does.
#include "axis_control_mouse.h"
#include "axis_control_tool.h"
#include "chart/chart_axis.h"
#include "chart/key_codes.h"
#include "charttools/charttools_texts.h"
#include "numbers/eng_format.h"

namespace rizud {
namespace {

// Key codes used only to name keys in the hints. They are the same codes the key table in
// axis_control_keys.cpp binds.
constexpr TShortCut vkUp = 0x26;
constexpr TShortCut vkDown = 0x28;
constexpr TShortCut vkEqual = 0xBB;
constexpr TShortCut vkMinus = 0xBD;
constexpr TShortCut vkBackslash = 0xDC;

QString keys(const char* pattern, std::initializer_list<TShortCut> shortCuts)
{
    // The pattern is ours and only key names go in (never user text, never a "%"), so the
    // places can be filled one by one.
    QString text = QString::fromUtf8(pattern);
    int place = 0;
    for (TShortCut sc : shortCuts)
        text.replace(QLatin1Char('%') + QString::number(++place), shortCutText(sc));
    return text;
}

// A whole percentage, rounded as the drag readouts always were.
QString percent(const char* pattern, double value)
{
    // %.0f rounds to a whole number, so 33.33 shows as 33.
    return QString::fromUtf8(pattern).arg(QString::asprintf("%.0f", value));
}

} // namespace

void AxisControlMouse::hint(int x, int y, bool& handled, QString& hint) const
{
    // Uses the same guards as mouseEvent. When there is no text, hint and handled are left
    // unchanged so that other tools can answer.
    if (!m_tool.Enabled() || !m_tool.Axis() || m_tool.Axis()->horizontal() || !m_tool.ParentChart())
        return;
    const QString text = hintText(x, y);
    if (text.isEmpty())
        return;
    hint = text;
    handled = true;
}

QString AxisControlMouse::hintText(int x, int y) const
{
    const QString full = QString::fromUtf8(tools_text::AxisFullHint);
    const QString minimise = QString::fromUtf8(tools_text::AxisMinimiseHint);
    const double start = m_tool.StartPosition();
    const double end = m_tool.EndPosition();
    // During a drag, the readout follows the value being changed, wherever the pointer is.
    switch (m_state) {
    case TAxisDragState::Top:
    case TAxisDragState::Bottom:
        return percent(tools_text::AxisHeightHint, end - start);
    case TAxisDragState::Band:
        return percent(tools_text::AxisCentreHint, (start + end) / 2);
    case TAxisDragState::ZeroShift:
        return percent(tools_text::AxisZeroShiftHint, m_tool.Shift() * 100);
    case TAxisDragState::Drift:
        return QString::fromUtf8(tools_text::AxisDriftHint)
            .arg(QString::fromStdString(formatNumberPattern(m_tool.Drift(), "#,##0.###")));
    case TAxisDragState::Scale:
        // The scale is shown as its inverse, so scale 0.5 reads 200 and scale 1.5 reads 67.
        return percent(tools_text::AxisScaleHint, 100 / m_tool.Scale());
    case TAxisDragState::FullHeight:
        return full;
    case TAxisDragState::Minimise:
        return minimise;
    default:
        break;
    }
    const AxisHandleRects r = axisHandleRectsOf(m_tool);
    switch (r.hit(x, y)) {
    case TAxisHandle::Scale:
        return keys(tools_text::AxisScaleHandleHint,
                    {scAlt | vkEqual, scAlt | vkBackslash, scAlt | vkMinus});
    case TAxisHandle::Top:
        return keys(tools_text::AxisTopHandleHint, {scShift | vkUp, scShift | vkDown});
    case TAxisHandle::Bottom:
        return keys(tools_text::AxisBottomHandleHint, {scCtrl | vkUp, scCtrl | vkDown});
    case TAxisHandle::Band:
        // Follows the modifiers of the latest mouse event, matching the cursor that hover chose.
        if (m_shift & ssShift)
            return full;
        if (m_shift & ssCtrl)
            return minimise;
        return keys(tools_text::AxisBandHandleHint, {vkUp, vkDown});
    case TAxisHandle::Zero:
        return keys(tools_text::AxisZeroHandleHint,
                    {scAlt | vkUp, scAlt | vkDown, scCtrl | scAlt | vkUp, scCtrl | scAlt | vkDown});
    case TAxisHandle::None:
        break;
    }
    // The strip hint shows only where no handle lies.
    if (r.strip.contains(x, y))
        return QString::fromUtf8(tools_text::AxisStripHint);
    return QString();
}

} // namespace rizud
