#pragma once
// The one flat, owner-drawn menu look: a shaded icon column, a blue-grey selection box, framed
// check marks, greyed pictures of disabled entries and navy shortcut texts.

#include "base/color.h"

#include <QImage>
#include <QSize>
#include <QString>

class QFont;
class QPainter;
class QRect;
class QWidget;

namespace rizud {

struct TMenuStyle {
    TColor FontColor = clWindowText;
    QString FontName = QStringLiteral("Tahoma");
    int FontSize = 8; // points
    bool FontBold = false;
    bool FontItalic = false;
    TColor BarColor = clBtnFace;
    TColor BarHotPenColor = rgbColor(100, 100, 100);
    TColor BarHotColor = rgbColor(246, 244, 243);
    TColor IconColumnColor = rgbColor(215, 211, 204);
    TColor MenuColor = rgbColor(246, 244, 243);
    TColor TextColor = rgbColor(0, 0, 0);
    TColor ShortCutColor = rgbColor(0, 0, 128);
    TColor DisabledTextColor = clGrayText;
    TColor SelectColor = rgbColor(177, 185, 207);
    TColor SelectDisabledColor = rgbColor(243, 244, 246);
    TColor SelectPenColor = clHighlight;
    TColor SelectDisabledPenColor = rgbColor(144, 150, 168);
    TColor CheckColor = rgbColor(198, 211, 239);
    TColor CheckSelectedColor = rgbColor(132, 146, 180);
    TColor SeparatorColor = rgbColor(128, 128, 128);
};

// The process-wide style values. A caller may change MenuColor around one DrawMenuItem call.
TMenuStyle& MenuStyle();

// One menu entry as the two routines see it.
struct MenuItemInfo {
    QString caption;  // "&" marks the accelerator; "-" alone is a separator
    QString shortCut; // shortcut text, "" for none
    QImage picture;   // the item's own bitmap or its image-list picture; null for none
    bool onMenuBar = false;
    bool hasSubmenu = false;
    bool enabled = true;
    bool checked = false;
    bool radioItem = false;

    bool isSeparator() const { return caption == QLatin1String("-"); }
};

// The font the routines use when the caller gives none.
QFont menuStyleFont();

QSize MeasureMenuItem(const MenuItemInfo& item, const QFont* font, int iconWidth);

// Paints the entry into rect of canvas (through an off-screen bitmap of the entry's size).
// owner, when given, is the widget whose coordinates rect is in: a bar entry under the mouse
// pointer then shows the selection box.
void DrawMenuItem(const MenuItemInfo& item, QPainter& canvas, const QRect& rect,
                  const QWidget* owner, const QFont* font, bool gradient, bool selected,
                  int iconWidth);

// The entry painted on its own bitmap, as DrawMenuItem copies it; hot = pointer inside.
QImage renderMenuItem(const MenuItemInfo& item, QSize size, const QFont* font, bool gradient,
                      bool selected, bool hot, int iconWidth);

// A disabled entry's picture: every pixel grey g + 40, or 248 above 208, g = (R + G + B) / 3;
// transparency kept.
QImage disabledMenuPicture(const QImage& picture);

// "Shift+Ctrl+S" style text of a key combination (Qt key and modifier values).
QString shortCutText(int qtKeyCombination);

} // namespace rizud
