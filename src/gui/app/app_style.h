#pragma once
// The application's style: the platform style with the program's hint timing (hints appear
// after 250 ms) and the look of the docking panels' tabs.

#include <QProxyStyle>

namespace rizud {

class AppStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

    // True for the tab strip of tabbed docking panels.
    static bool isDockTabBar(const QWidget* widget);
};

} // namespace rizud
