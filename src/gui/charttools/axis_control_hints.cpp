// The chart hints of the axis control tool: what a drag is changing, or what a handle does.
#include "axis_control_mouse.h"
#include "axis_control_tool.h"
#include "chart/chart_axis.h"
#include "chart/key_codes.h"
#include "numbers/eng_format.h"

namespace rizud {
namespace {

constexpr TShortCut vkUp = 0x26;
constexpr TShortCut vkDown = 0x28;
constexpr TShortCut vkEqual = 0xBB;
constexpr TShortCut vkMinus = 0xBD;
constexpr TShortCut vkBackslash = 0xDC;

QString keys(const char* pattern, std::initializer_list<TShortCut> shortCuts)
{
    // The pattern is ours; only key names go in, never user text.
    QString text = QString::fromUtf8(pattern);
    qsizetype from = 0;
    for (TShortCut sc : shortCuts) {
        const qsizetype at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        const QString name = shortCutText(sc);
        text.replace(at, 2, name);
        from = at + name.size();
    }
    return text;
}

} // namespace

void AxisControlMouse::hint(int x, int y, bool& handled, QString& hint) const
{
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
    const QString full = QStringLiteral(
        "Развернуть выбранную ось на весь экран или восстановить предыдущий размер оси");
    const QString minimise =
        QStringLiteral("Свернуть выбранную ось или восстановить предыдущий размер оси");
    const double start = m_tool.StartPosition();
    const double end = m_tool.EndPosition();
    switch (m_state) {
    case TAxisDragState::Top:
    case TAxisDragState::Bottom:
        return QString::asprintf("Относительная высота оси %.0f %%", end - start);
    case TAxisDragState::Band:
        return QString::asprintf("Относительное положение центра оси %.0f %%", (start + end) / 2);
    case TAxisDragState::ZeroShift:
        return QString::asprintf("Относительное смещение нуля %.0f %%", m_tool.Shift() * 100);
    case TAxisDragState::Drift:
        return QStringLiteral("Абсолютный сдвиг нуля ") +
               QString::fromStdString(formatNumberPattern(m_tool.Drift(), "#,##0.###"));
    case TAxisDragState::Scale:
        return QString::asprintf("Масштаб %.0f %%", 100 / m_tool.Scale());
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
        return keys("Увеличить / уменьшить масштаб ([+] %s, 1:1 %s, [-] %s)",
                    {scAlt | vkEqual, scAlt | vkBackslash, scAlt | vkMinus});
    case TAxisHandle::Top:
        return keys("Переместить верхнюю позицию оси (%s, %s)", {scShift | vkUp, scShift | vkDown});
    case TAxisHandle::Bottom:
        return keys("Переместить нижнюю позицию оси (%s, %s)", {scCtrl | vkUp, scCtrl | vkDown});
    case TAxisHandle::Band:
        if (m_shift & ssShift)
            return full;
        if (m_shift & ssCtrl)
            return minimise;
        return keys("Переместить ось (%s, %s). Растянуть ось - двойной щелчок. "
                    "Развернуть / свернуть ось - щелчок + Shift / Ctrl",
                    {vkUp, vkDown});
    case TAxisHandle::Zero:
        return keys("Всплывающее меню - щелчок правой кнопкой. Сместить ноль в пределах оси "
                    "(%s, %s). Сдвинуть ноль (%s, %s)",
                    {scAlt | vkUp, scAlt | vkDown, scCtrl | scAlt | vkUp, scCtrl | scAlt | vkDown});
    case TAxisHandle::None:
        break;
    }
    if (r.strip.contains(x, y))
        return QStringLiteral("Всплывающее меню - щелчок правой кнопкой. Увеличить - щелчок "
                              "левой кнопкой + Alt. Уменьшить - щелчок правой кнопкой + Alt");
    return QString();
}

} // namespace rizud
