/*
 * Holds one list, shared by the whole program, of navigation bars kept as QPointers. It also picks
 * the bar a shortcut goes to. Bars join at the back, and touch moves a bar to the front, so
 * barFor's scan meets the most recently focused bar first.
 */
#include "navbar/bar_focus_list.h"

#include "navbar/scroll_control_bar.h"

#include <QApplication>

#include <algorithm>

namespace rizud {

BarFocusList& BarFocusList::instance()
{
    static BarFocusList list;
    return list;
}

void BarFocusList::add(TChartScrollControlBar* bar)
{
    // Removing first keeps a bar from appearing twice if it is added again.
    remove(bar);
    m_bars.emplace_back(bar);
}

void BarFocusList::remove(TChartScrollControlBar* bar)
{
    // Dead entries go as well: a bar's QPointer is cleared before its destructor body runs.
    std::erase_if(m_bars, [bar](const QPointer<TChartScrollControlBar>& b) {
        return b.isNull() || b.data() == bar;
    });
}

void BarFocusList::touch(TChartScrollControlBar* bar)
{
    const auto it = std::find(m_bars.begin(), m_bars.end(), bar);
    if (it == m_bars.end())
        return;
    // Moves only the found bar to the front and keeps the others in order: touching C in [A,B,C]
    // gives [C,A,B].
    std::rotate(m_bars.begin(), it, it + 1);
}

std::vector<TChartScrollControlBar*> BarFocusList::bars() const
{
    std::vector<TChartScrollControlBar*> out;
    for (const auto& b : m_bars)
        if (b)
            out.push_back(b.data());
    return out;
}

TChartScrollControlBar* BarFocusList::barFor(QWidget* focus, TShortCut key) const
{
    // A bar that holds the focus, directly or through a child, wins whatever the key is.
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (auto* bar = qobject_cast<TChartScrollControlBar*>(w))
            return bar;
    const bool shiftOrCtrl = (key & (scShift | scCtrl)) != 0 && (key & scAlt) == 0;
    if (!shiftOrCtrl)
        return nullptr;
    // With no focus widget, the active window is used; if that is null too, bars in every window
    // are considered.
    QWidget* window = focus ? focus->window() : QApplication::activeWindow();
    for (const auto& b : m_bars)
        if (b && b->isVisible() && (!window || b->window() == window) && b->CanUseShortCut(key))
            return b.data();
    return nullptr;
}

} // namespace rizud
