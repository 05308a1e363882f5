#pragma once
// The navigation bar's context menu: cursor switches, selecting, copying, exporting, adding,
// saving and printing the selection, and the owner's setup. One instance serves every bar; it
// is prepared for the bar that opens it and routes the chosen item back to that bar. Its own
// namespace keeps it apart from the axis tool's menu of the same name.

#include "navbar/scroll_control_bar.h"

#include <QMenu>
#include <QPointer>

#include <array>

namespace rizud::navbar {

class TBasicPopupMenu : public QMenu {
    Q_OBJECT
public:
    // The shared menu, created on first use and freed when the program ends.
    static TBasicPopupMenu& instance();

    // Shows the bar's state in the items: visibility, enabling and ticks.
    void Prepare(TChartScrollControlBar* bar);
    TChartScrollControlBar* bar() const { return m_bar; }

    static constexpr int kItemCount = pmSetup + 1;
    QAction* item(TPopupMenuItem index) const { return m_items[size_t(index)]; }
    // The sub-items 0..2 of the copy, export and add items; null for the others.
    QAction* subItem(TPopupMenuItem index, int sub) const;

private:
    TBasicPopupMenu();
    void addItem(TPopupMenuItem index);

    QPointer<TChartScrollControlBar> m_bar;
    std::array<QAction*, kItemCount> m_items{};
    std::array<std::array<QAction*, 3>, kItemCount> m_subItems{};
};

// The key of an item (sub-item), 0 for none.
TShortCut menuItemShortCut(TPopupMenuItem item, int sub = 0);

} // namespace rizud::navbar
