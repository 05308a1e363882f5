#pragma once
// The QStyle side of TMenuEx: measures and paints menu entries with the shared routines.

#include "app/menu_style.h"

#include <QProxyStyle>

class QStyleOptionMenuItem;

namespace rizud {

class TMenuEx;

// The QMenu property holding the least height of the menu's entries, in pixels.
inline constexpr char kMenuRowHeight[] = "menuRowHeight";

class MenuExStyle : public QProxyStyle {
public:
    explicit MenuExStyle(const TMenuEx& menu);

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;

    // The entry an option describes.
    static MenuItemInfo itemInfo(const QStyleOptionMenuItem& option, bool onMenuBar);

private:
    const TMenuEx& m_menu;
};

} // namespace rizud
