#pragma once
// The navigation bar's frame-number panel ("current / count") and the edit that a double
// click opens over it to type a frame number.

#include <QLabel>
#include <QLineEdit>

#include <cstdint>

namespace rizud {

// Frame numbers run past 99,999 in long frame histories: the edit takes ten digits.
inline constexpr int kFrameEditDigits = 10;

// The frame-number edit: digits only; Enter or a double click asks to hide it.
class TEditCSCB : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditCSCB(QWidget* parent);

signals:
    void hideRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class TPanelCSCB : public QLabel {
    Q_OBJECT
public:
    explicit TPanelCSCB(QWidget* parent);

    void setFrames(uint32_t current, uint32_t count);
    TEditCSCB* edit() const { return m_edit; }
    void showEdit();
    void hideEdit();

signals:
    // A number typed into the edit, not yet clamped to the frames there are.
    void frameTyped(uint64_t number);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TEditCSCB* m_edit = nullptr;
    uint32_t m_current = 0;
};

} // namespace rizud
