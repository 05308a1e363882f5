#pragma once
// TMenuEx: gives the owner window's menu bar and drop-down menus the shared owner-drawn look.

#include <QFont>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QWidget;

namespace rizud {

class MenuExStyle;

class TMenuEx : public QObject {
    Q_OBJECT
public:
    explicit TMenuEx(QWidget* owner);
    ~TMenuEx() override;

    const QFont& Font() const { return m_font; }
    void setFont(const QFont& font);
    bool Enabled() const { return m_enabled; }
    // Styles (true) or gives back (false) every menu bar and menu of the owner; menus that
    // other code has given a style of its own since keep it.
    void setEnabled(bool enabled);
    bool Gradient() const { return m_gradient; }
    void setGradient(bool gradient);
    int IconWidth() const { return m_iconWidth; }
    void setIconWidth(int width);

    QWidget* owner() const { return m_owner; }
    // Gives a menu that is no child of the owner (a shared popup) the same look.
    void styleMenu(QWidget* menu);

private:
    void refresh();

    QWidget* m_owner;
    std::unique_ptr<MenuExStyle> m_style;
    std::vector<QPointer<QWidget>> m_styled;
    QFont m_font;
    bool m_enabled = false;
    bool m_gradient = true;
    int m_iconWidth = 24;
};

} // namespace rizud
