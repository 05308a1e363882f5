#pragma once
// TRulerPopupMenu: the one menu of the rulers and their marker boxes, bound to the ruler (and
// box) it opens for. Commands are item × 256 + sub-item, as in the box menu.

#include <QPoint>
#include <QPointer>

#include <map>

class QAction;
class QMenu;

namespace rizud {

class TRulerMarkerBox;
class TRulerToolEx;

class TRulerPopupMenu {
public:
    static TRulerPopupMenu& instance();

    QMenu* menu() const { return m_menu; }
    QAction* action(int code) const;
    TRulerToolEx* ruler() const { return m_ruler; }
    TRulerMarkerBox* box() const { return m_box; }

    // Binds the menu to the ruler, or to its marker box when box is given, and sets
    // visibility and checks for it.
    void Prepare(TRulerToolEx* ruler, TRulerMarkerBox* box);
    void popupFor(TRulerToolEx* ruler, TRulerMarkerBox* box, const QPoint& globalPos);
    // Carries out a command on what the menu is bound to.
    void Execute(int code);

private:
    TRulerPopupMenu();
    ~TRulerPopupMenu();
    void build();

    QMenu* m_menu = nullptr;
    std::map<int, QAction*> m_actions;
    QPointer<TRulerToolEx> m_ruler;
    QPointer<TRulerMarkerBox> m_box;
};

} // namespace rizud
