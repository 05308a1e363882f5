#pragma once
// Caption of a docking panel: a shaded bar with the panel's name in bold, undock and close
// buttons, and a pop-up menu to arrange the panel or pick a tab.

#include <QWidget>

class QDockWidget;
class QMainWindow;
class QMenu;
class QToolButton;

namespace rizud {

class DockTitleBar : public QWidget {
    Q_OBJECT
public:
    DockTitleBar(QDockWidget* dock, QMainWindow* window);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    QMenu* captionMenu() const { return m_menu; }
    // Sets the captions and hints of the standard commands.
    void applyTexts();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void fillMenu();
    void arrange(int tag);

    QDockWidget* m_dock;
    QMainWindow* m_window;
    QToolButton* m_undock;
    QToolButton* m_close;
    QMenu* m_menu;
    bool m_active = false;
};

} // namespace rizud
