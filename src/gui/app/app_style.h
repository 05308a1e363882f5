#pragma once
// The application's style: the platform style with the program's hint timing (hints appear
// after 250 ms).

#include <QProxyStyle>

namespace rizud {

class AppStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};

} // namespace rizud
