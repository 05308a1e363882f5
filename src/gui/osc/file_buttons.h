#pragma once
// The panel's file buttons: new, open, save and save selection. All four rest while a run is
// active; save selection also needs a selection.

#include <QWidget>

class QToolButton;

namespace rizud {

class OscFileButtons : public QWidget {
    Q_OBJECT
public:
    explicit OscFileButtons(QWidget* parent = nullptr);

    QToolButton* btNew() const { return m_new; }
    QToolButton* btOpen() const { return m_open; }
    QToolButton* btSave() const { return m_save; }
    QToolButton* btSaveSelect() const { return m_saveSelect; }

    // Window events 0 and 1: a run started or ended.
    void setRunning(bool running);
    void setHasSelection(bool value);
    bool running() const { return m_running; }

signals:
    void newClicked();
    void openClicked();
    void saveClicked();
    void saveSelectClicked();

private:
    void update();

    QToolButton* m_new = nullptr;
    QToolButton* m_open = nullptr;
    QToolButton* m_save = nullptr;
    QToolButton* m_saveSelect = nullptr;
    bool m_running = false;
    bool m_selection = false;
};

} // namespace rizud
