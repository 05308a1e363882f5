#pragma once
// TSensorButton: a flat button with an icon, a wrapped caption, a vertical gradient and an
// arrow corner that opens a catalog menu. It holds no catalog logic; a catalog sets its
// caption and icon and attaches its menu.
//
// How a panel uses it:
//   auto* button = new TSensorButton(parent);          // 100 x 28
//   button->SetCaption("Датчик"); button->SetImage(icon);
//   button->SetArrowMenu(menu);   // opened below the button by a press in the arrow corner
//   connect(button, &TSensorButton::arrowClicked, ...);   // before pressed()
//   connect(button, &TSensorButton::clicked, ...);

#include "base/color.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <QMenu>

namespace rizud {

// Colours derived from a background colour and four brightness percentages.
struct SensorButtonColors {
    TColor frameLeft = 0;
    TColor frameTop = 0;
    TColor frameRight = 0;
    TColor frameBottom = 0;
    TColor imageLine = 0;
    TColor bgStart = 0;
    TColor bgEnd = 0;
};
SensorButtonColors deriveSensorButtonColors(TColor color, int frameLighter, int frameDarker,
                                            int bgLighter, int bgDarker);

// A caption wrapped at word boundaries into the area; the last line that fits ends with an
// ellipsis when the text goes on.
QStringList wrapCaption(const QFont& font, const QString& text, QSize area);

class TSensorButton : public QWidget {
    Q_OBJECT
public:
    explicit TSensorButton(QWidget* parent = nullptr);

    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& value);
    const QImage& Image() const { return m_image; }
    void SetImage(const QImage& value);

    // Colour properties take effect only while ParentColor is off; the brightness
    // percentages only while it is on.
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool value);
    TColor Color() const { return m_color; }
    void SetColor(TColor value);
    TColor FrameLeftColor() const { return m_colors.frameLeft; }
    TColor FrameTopColor() const { return m_colors.frameTop; }
    TColor FrameRightColor() const { return m_colors.frameRight; }
    TColor FrameBottomColor() const { return m_colors.frameBottom; }
    TColor ImageLineColor() const { return m_colors.imageLine; }
    TColor BgStartColor() const { return m_colors.bgStart; }
    TColor BgEndColor() const { return m_colors.bgEnd; }
    void SetFrameLeftColor(TColor value);
    void SetFrameTopColor(TColor value);
    void SetFrameRightColor(TColor value);
    void SetFrameBottomColor(TColor value);
    void SetImageLineColor(TColor value);
    void SetBgStartColor(TColor value);
    void SetBgEndColor(TColor value);
    int FrameLighter() const { return m_frameLighter; }
    int FrameDarker() const { return m_frameDarker; }
    int BgLighter() const { return m_bgLighter; }
    int BgDarker() const { return m_bgDarker; }
    void SetFrameLighter(int percent);
    void SetFrameDarker(int percent);
    void SetBgLighter(int percent);
    void SetBgDarker(int percent);
    bool FrameRound() const { return m_frameRound; }
    void SetFrameRound(bool value);
    TColor ArrowColor() const { return m_arrowColor; }
    TColor ArrowHotColor() const { return m_arrowHotColor; }
    void SetArrowColor(TColor value);
    void SetArrowHotColor(TColor value);
    bool ArrowEnabled() const { return m_arrowEnabled; }
    void SetArrowEnabled(bool value);
    bool hot() const { return m_hot; }

    // The menu a press in the arrow corner opens below the button (not owned).
    void SetArrowMenu(QMenu* menu) { m_arrowMenu = menu; }
    QMenu* ArrowMenu() const { return m_arrowMenu; }

    QSize sizeHint() const override { return {100, 28}; }

    // The face as it is shown (corners and arrow included), drawn without a screen.
    QImage renderImage();

signals:
    void arrowClicked();
    void pressed();
    void clicked();
    void doubleClicked();
    void changed();
    void mouseEntered();
    void mouseLeft();

protected:
    // The catalog's own reaction to the arrow corner; opens the attached menu.
    virtual void ArrowClick();
    // For the catalog to tell that its choice changed.
    void Change() { emit changed(); }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void deriveColors();
    void setColorProperty(TColor& member, TColor value);
    void setBrightness(int& member, int percent);
    void markFace();
    void setHot(bool value);
    TColor parentBackground() const;
    void renderFace();
    void drawIcon(QImage& face, int size) const;

    QString m_caption;
    QImage m_image;
    bool m_parentColor = true;
    TColor m_color = clBtnFace;
    SensorButtonColors m_colors;
    int m_frameLighter = 20;
    int m_frameDarker = 40;
    int m_bgLighter = 5;
    int m_bgDarker = 5;
    bool m_frameRound = true;
    TColor m_arrowColor = 0;
    TColor m_arrowHotColor = 0xFF0000;
    bool m_arrowEnabled = true;
    QPointer<QMenu> m_arrowMenu;

    QImage m_face;
    bool m_faceDirty = true;
    bool m_hot = false;
};

} // namespace rizud
