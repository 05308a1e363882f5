/*
 * Shared routines that measure and paint menu entries described by MenuItemInfo, using the single
 * TMenuStyle from MenuStyle(). MeasureMenuItem sizes an entry. DrawMenuItem renders it into an
 * off-screen image through renderMenuItem and copies that to the target rect; for bar entries it
 * also finds hover from the cursor. Menu entries get a background with an icon column, a check or
 * picture area, a left-aligned caption, a right-aligned shortcut and a submenu arrow. An open bar
 * entry draws a raised tab with a shadow. disabledMenuPicture and shortCutText prepare item data.
 */
#include "app/menu_style.h"

#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QKeySequence>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace rizud {
namespace {

QColor qc(TColor color)
{
    const TColor c = colorToRgb(color);
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

int roundHalfEven(double v)
{
    // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    return static_cast<int>(std::nearbyint(v));
}

// Line from p1 towards p2 without the end point, as the classic line-to does.
void lineTo(QPainter& p, TColor color, int x1, int y1, int x2, int y2)
{
    QPen pen(qc(color));
    // A width of 0 gives a cosmetic one-pixel pen.
    pen.setWidth(0);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(x1, y1, x2, y2);
}

// Filled rectangle with a one-pixel outline covering [x1, x2) x [y1, y2).
void rectangle(QPainter& p, int x1, int y1, int x2, int y2, TColor pen, TColor brush)
{
    // An empty or inverted rect draws nothing.
    if (x2 <= x1 || y2 <= y1)
        return;
    p.fillRect(x1, y1, x2 - x1, y2 - y1, qc(brush));
    p.setPen(QPen(qc(pen), 0));
    p.setBrush(Qt::NoBrush);
    // The outline ends at x2 - 1 and y2 - 1, so for (1, 1, 5, 5) both the 4 x 4 fill and the
    // outline stay in pixels 1 to 4.
    p.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

QFont fontFor(const QFont* font)
{
    // A null font means the font built from the MenuStyle settings.
    return font ? *font : menuStyleFont();
}

QSize pictureSize(const MenuItemInfo& item)
{
    return item.picture.isNull() ? QSize(0, 0) : item.picture.size();
}

void selectionBox(QPainter& p, int x1, int y1, int x2, int y2, bool enabled)
{
    const TMenuStyle& s = MenuStyle();
    if (enabled)
        rectangle(p, x1, y1, x2, y2, s.SelectPenColor, s.SelectColor);
    else
        rectangle(p, x1, y1, x2, y2, s.SelectDisabledPenColor, s.SelectDisabledColor);
}

void iconColumnAndBackground(QPainter& p, int w, int width, int height, bool gradient)
{
    const TMenuStyle& s = MenuStyle();
    p.fillRect(0, 0, width, height, qc(s.MenuColor));
    // The whole entry is filled first. The icon column is painted only when its width is positive.
    if (w <= 0)
        return;
    const TColor base = colorToRgb(s.IconColumnColor);
    if (!gradient) {
        p.fillRect(0, 0, w, height, qc(base));
        return;
    }
    // Lighter towards the left: the line k pixels left of the column's edge moves each
    // channel k/w of the way to 248.
    const auto channel = [w](int c, int k) {
        // Channels above 248 are kept as they are. Example: w = 24, c = 200, k = 12 gives 200 + 12
        // * 48 / 24 = 224. The right edge line (k = 0) keeps the base colour.
        return c > 248 ? c : roundHalfEven(c + double(k) * (248 - c) / w);
    };
    for (int k = 0; k < w; ++k) {
        const QColor line(channel(redOf(base), k), channel(greenOf(base), k),
                          channel(blueOf(base), k));
        p.fillRect(w - 1 - k, 0, 1, height, line);
    }
}

void drawPicture(QPainter& p, const MenuItemInfo& item, int x, int y)
{
    // Disabled entries get a greyed copy made on every draw.
    p.drawImage(x, y, item.enabled ? item.picture : disabledMenuPicture(item.picture));
}

void drawBarEntry(QPainter& p, const MenuItemInfo& item, int r, int b, bool selected, bool hot,
                  const QFont& font)
{
    const TMenuStyle& s = MenuStyle();
    const int t = 0;
    p.fillRect(0, 0, r, b, qc(s.BarColor));
    // An open entry gets a filled tab outlined on its left, top and right. Four shade lines to the
    // right form a shadow, with ScaleColor factors 85, 80, 75 and 70, plus a 65 line next to the
    // tab.
    if (item.enabled && selected) {
        p.fillRect(1, t, r - 6 - 1, b - t, qc(s.BarHotColor));
        lineTo(p, s.BarHotPenColor, 1, b, 1, t);
        lineTo(p, s.BarHotPenColor, 1, t, r - 6, t);
        lineTo(p, s.BarHotPenColor, r - 6, t, r - 6, b);
        for (int k = 1; k <= 4; ++k) {
            const TColor shade = ScaleColor(colorToRgb(s.BarHotColor), 90 - 5 * k);
            lineTo(p, shade, r - 5, t + 1 + k, r - k, t + 6);
            lineTo(p, shade, r - k, t + 6, r - k, b);
        }
        lineTo(p, ScaleColor(colorToRgb(s.BarHotColor), 65), r - 5, t + 6, r - 5, b);
    } else if (item.enabled && hot) {
        selectionBox(p, 1, t, r - 6, b, true);
    }
    const QSize pic = pictureSize(item);
    if (!item.picture.isNull())
        drawPicture(p, item, 2, t + 1);
    // The caption is centred between textLeft and r - 6, the area left of the shadow.
    const int textLeft = item.picture.isNull() ? 2 : pic.width() + 2;
    p.setFont(font);
    p.setPen(qc(item.enabled ? s.TextColor : s.DisabledTextColor));
    p.drawText(QRect(textLeft, t, r - 6 - textLeft, b - t),
               Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
               item.caption);
}

void drawCheckArea(QPainter& p, const MenuItemInfo& item, int w, int b, bool selected)
{
    const TMenuStyle& s = MenuStyle();
    // The check area is centred in the icon column.
    const int x = w / 2;
    const int y = b / 2;
    const TColor brush =
        item.enabled ? (selected ? s.CheckSelectedColor : s.CheckColor) : s.IconColumnColor;
    const TColor pen = item.enabled ? s.SelectPenColor : s.DisabledTextColor;
    // With a picture, the checked state is shown as a box around the whole column instead of a
    // tick.
    if (!item.picture.isNull()) {
        if (item.checked)
            rectangle(p, 1, 1, w - 1, b - 1, pen, brush);
        const QSize pic = item.picture.size();
        drawPicture(p, item, x - pic.width() / 2, y - pic.height() / 2);
        return;
    }
    if (!item.checked)
        return;
    if (item.radioItem) {
        p.setPen(QPen(qc(pen), 0));
        p.setBrush(qc(brush));
        p.drawEllipse(QPoint(x, y), 5, 5);
        p.setBrush(Qt::NoBrush);
        return;
    }
    rectangle(p, x - 5, y - 5, x + 5, y + 5, pen, brush);
    const TColor tick = item.enabled ? s.TextColor : pen;
    // The tick is built from several offset one-pixel lines so it reads as a thick stroke.
    lineTo(p, tick, x - 4, y, x, y + 4);
    lineTo(p, tick, x - 3, y - 1, x + 1, y + 3);
    lineTo(p, tick, x - 3, y, x, y + 3);
    lineTo(p, tick, x, y + 1, x + 7, y - 6);
    lineTo(p, tick, x, y + 2, x + 2, y);
}

void drawSubmenuArrow(QPainter& p, int r, int b, TColor color)
{
    // Columns 9 to 6 pixels from the right edge, 7, 5, 3 and 1 pixels tall, form an arrow pointing
    // right.
    const int x = r - 9;
    const int y = b / 2;
    for (int i = 0; i < 4; ++i)
        p.fillRect(x + i, y - 3 + i, 1, 7 - 2 * i, qc(color));
}

} // namespace

TMenuStyle& MenuStyle()
{
    // One style object, created on first call and shared by all callers. Changing it affects every
    // later measure and paint.
    static TMenuStyle style;
    return style;
}

QFont menuStyleFont()
{
    const TMenuStyle& s = MenuStyle();
    QFont font(s.FontName);
    font.setPointSize(s.FontSize);
    font.setBold(s.FontBold);
    font.setItalic(s.FontItalic);
    return font;
}

QSize MeasureMenuItem(const MenuItemInfo& item, const QFont* font, int iconWidth)
{
    const QFontMetrics fm(fontFor(font));
    if (item.isSeparator())
        return QSize(fm.horizontalAdvance(QStringLiteral("W")), 4);
    const QSize pic = pictureSize(item);
    int column = pic.width();
    // Menu items reserve at least iconWidth for the column even without a picture. Bar entries use
    // only the picture's width.
    if (!item.onMenuBar && column < iconWidth)
        column = iconWidth;
    // With a shortcut, "WWW" is measured with it as the gap. Both forms add 6 pixels.
    int width =
        item.shortCut.isEmpty()
            ? column + fm.horizontalAdvance(item.caption) + 6
            : column + fm.horizontalAdvance(item.caption + item.shortCut + QStringLiteral("WWW")) +
                  6;
    // One "&" width is removed because the mnemonic marker is not drawn. Only one is removed,
    // however many the caption holds.
    if (item.caption.contains(QLatin1Char('&')))
        width -= fm.horizontalAdvance(QLatin1Char('&'));
    if (item.hasSubmenu && !item.onMenuBar)
        width += 6;
    // Example: a font height of 16 gives 28, and a 16-pixel picture needs 22, so the height is 28.
    const int height = std::max(roundHalfEven(1.75 * fm.height()), pic.height() + 6);
    return QSize(width, height);
}

QImage renderMenuItem(const MenuItemInfo& item, QSize size, const QFont* font, bool gradient,
                      bool selected, bool hot, int iconWidth)
{
    // Expanded to at least 1 x 1 so the image is valid. Callers pass non-empty rects, since
    // DrawMenuItem returns early on an empty one.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    const TMenuStyle& s = MenuStyle();
    const QFont f = fontFor(font);
    const int r = size.width();
    const int b = size.height();
    QPainter p(&image);
    if (item.onMenuBar) {
        drawBarEntry(p, item, r, b, selected, hot, f);
        return image;
    }
    // A negative iconWidth is treated as no column.
    const int w = std::max(iconWidth, 0);
    if (item.isSeparator()) {
        iconColumnAndBackground(p, w, r, b, gradient);
        // The separator line starts 6 pixels past the icon column, or at x = 1 when there is no
        // column.
        const int start = w > 0 ? 1 + w + 6 : 1;
        lineTo(p, s.SeparatorColor, start, b / 2, r - 1, b / 2);
        return image;
    }
    // A selected entry's selection box replaces the background and icon column entirely.
    if (selected)
        selectionBox(p, 0, 0, r, b, item.enabled);
    else
        iconColumnAndBackground(p, w, r, b, gradient);
    if (w > 0)
        drawCheckArea(p, item, w, b, selected);

    const int textLeft = w > 0 ? w + 6 : 0;
    p.setFont(f);
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    p.setPen(qc(item.enabled ? s.TextColor : s.DisabledTextColor));
    p.drawText(QRect(textLeft, 0, r - textLeft, b), flags | Qt::AlignLeft, item.caption);
    if (!item.shortCut.isEmpty()) {
        p.setPen(qc(item.enabled ? s.ShortCutColor : s.DisabledTextColor));
        // The shortcut is right-aligned 15 pixels short of the right edge, which leaves room for
        // the submenu arrow.
        p.drawText(QRect(textLeft, 0, r - 15 - textLeft, b), flags | Qt::AlignRight, item.shortCut);
    }
    if (item.hasSubmenu)
        drawSubmenuArrow(p, r, b, item.enabled ? s.TextColor : s.DisabledTextColor);
    return image;
}

void DrawMenuItem(const MenuItemInfo& item, QPainter& canvas, const QRect& rect,
                  const QWidget* owner, const QFont* font, bool gradient, bool selected,
                  int iconWidth)
{
    if (rect.isEmpty())
        return;
    bool hot = false;
    // Hover applies only to bar entries with an owner. The cursor is mapped into owner coordinates
    // to match rect.
    if (owner && item.onMenuBar)
        hot = rect.contains(owner->mapFromGlobal(QCursor::pos()));
    canvas.drawImage(rect.topLeft(),
                     renderMenuItem(item, rect.size(), font, gradient, selected, hot, iconWidth));
}

QImage disabledMenuPicture(const QImage& picture)
{
    QImage grey = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb px = line[x];
            // Example: (100, 150, 200) averages to 150 and becomes 190. Values above 208 are
            // capped at 248, and alpha is kept.
            const int g = (qRed(px) + qGreen(px) + qBlue(px)) / 3;
            const int v = g <= 208 ? g + 40 : 248;
            line[x] = qRgba(v, v, v, qAlpha(px));
        }
    }
    return grey;
}

QString shortCutText(int qtKeyCombination)
{
    // Splits the combined value into modifiers and key. A value with no key gives empty text.
    const int mods = qtKeyCombination & int(Qt::KeyboardModifierMask);
    const int key = qtKeyCombination & ~int(Qt::KeyboardModifierMask);
    if (key == 0)
        return {};
    QString text;
    // Modifiers are written in the order Shift, Ctrl, Alt, and Meta is dropped. For example,
    // Ctrl+Shift+S becomes "Shift+Ctrl+S".
    if (mods & Qt::ShiftModifier)
        text += QStringLiteral("Shift+");
    if (mods & Qt::ControlModifier)
        text += QStringLiteral("Ctrl+");
    if (mods & Qt::AltModifier)
        text += QStringLiteral("Alt+");
    return text + QKeySequence(key).toString(QKeySequence::PortableText);
}

} // namespace rizud
