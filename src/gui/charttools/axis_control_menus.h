#pragma once
// The axis control tool's two popup menus: the basic menu (what the axis shows, its side,
// boxes, line width, colour, setup) and the zero menu (zero placement and drift). One instance
// of each serves every axis tool; it binds to the calling tool before it opens. Its own
// namespace keeps the basic menu apart from the navigation bar's menu of the same name.

#include <QMenu>
#include <QPointer>

#include <array>

namespace rizud {

class TAxisControlToolEx;

namespace axistool {

class TBasicPopupMenu : public QMenu {
    Q_OBJECT
public:
    // The shared menu, created on first use and freed when the program ends.
    static TBasicPopupMenu& instance();

    // Binds the menu to the tool and shows the tool's state in the items.
    void Prepare(TAxisControlToolEx* tool);
    void Popup(TAxisControlToolEx* tool, const QPoint& globalPos);
    TAxisControlToolEx* tool() const { return m_tool; }

    static constexpr int kItemCount = 18;
    // Items 0..17 (separators included) and the line-width sub-items 0..4.
    QAction* item(int index) const { return m_items[size_t(index)]; }
    QAction* widthItem(int index) const { return m_widths[size_t(index)]; }
    QMenu* widthMenu() const { return m_widthMenu; }

private:
    TBasicPopupMenu();
    void click(int code);

    QPointer<TAxisControlToolEx> m_tool;
    std::array<QAction*, kItemCount> m_items{};
    std::array<QAction*, 5> m_widths{};
    QMenu* m_widthMenu = nullptr;
};

class TZeroPopupMenu : public QMenu {
    Q_OBJECT
public:
    static TZeroPopupMenu& instance();

    void Prepare(TAxisControlToolEx* tool);
    void Popup(TAxisControlToolEx* tool, const QPoint& globalPos);
    TAxisControlToolEx* tool() const { return m_tool; }

    static constexpr int kItemCount = 17;
    QAction* item(int index) const { return m_items[size_t(index)]; }

private:
    TZeroPopupMenu();
    void click(int index);

    QPointer<TAxisControlToolEx> m_tool;
    std::array<QAction*, kItemCount> m_items{};
};

} // namespace axistool
} // namespace rizud
