#pragma once
// Every navigation bar of the program in one list, the most recently focused first. Keys that
// arrive while no bar has the focus go to the first bar of the list that can use them, so a
// shortcut typed in a caption edit still zooms the chart the user worked on last.

#include "chart/chart_events.h"

#include <QPointer>

#include <vector>

class QWidget;

namespace rizud {

class TChartScrollControlBar;

class BarFocusList {
public:
    static BarFocusList& instance();

    // Bars join at the end when created and leave when destroyed.
    void add(TChartScrollControlBar* bar);
    void remove(TChartScrollControlBar* bar);
    // A bar that took the focus moves to the front.
    void touch(TChartScrollControlBar* bar);
    std::vector<TChartScrollControlBar*> bars() const;

    // The bar a key goes to: the bar holding the focus (or one of its controls); else, for a
    // key with Shift or Ctrl and without Alt, the visible bar of the focus' window that was
    // focused most recently among those that can use the key; else none.
    TChartScrollControlBar* barFor(QWidget* focus, TShortCut key) const;

private:
    std::vector<QPointer<TChartScrollControlBar>> m_bars;
};

} // namespace rizud
