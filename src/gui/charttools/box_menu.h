#pragma once
// TBoxPopupMenu: the right-click menu of the axis parameter boxes. One instance serves every
// box; it is bound to the box it opens for.

#include <QPoint>
#include <QPointer>

#include <map>

class QAction;
class QMenu;

namespace rizud {

class TCustomAxisPrmBox;

class TBoxPopupMenu {
public:
    // Built on first use, freed when the application ends.
    static TBoxPopupMenu& instance();

    QMenu* menu() const { return m_menu; }
    // The action of a command (item × 256 + sub-item), or none.
    QAction* action(int code) const;
    TCustomAxisPrmBox* box() const { return m_box; }

    // Binds the menu to the box and sets checks, enabling and visibility for it.
    void Prepare(TCustomAxisPrmBox* box);
    // Prepare, then open at a global point (kept on screen).
    void popupFor(TCustomAxisPrmBox* box, const QPoint& globalPos);

private:
    TBoxPopupMenu();
    ~TBoxPopupMenu();
    void build();
    void triggered(int code);

    QMenu* m_menu = nullptr;
    std::map<int, QAction*> m_actions;
    QPointer<TCustomAxisPrmBox> m_box;
};

} // namespace rizud
