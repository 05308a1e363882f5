/*
 * Tests the free menu drawing functions against fixed numbers, all with the interface font and a
 * 24 px icon column. It covers MeasureMenuItem for separators, shortcuts, pictures, bar entries
 * and submenus, and renderMenuItem pixel by pixel for the icon column, separator, pictures, check
 * mark, selection and an open bar entry. It also checks the greying in disabledMenuPicture and the
 * modifier order in shortCutText.
 */
#include "app/app_fonts.h"
#include "app/menu_style.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

namespace rizud {
namespace {

// Every measure and render call gets this icon column width, and the pixel positions below are
// derived from it.
constexpr int kIconWidth = 24;

QRgb rgb(int r, int g, int b)
{
    return qRgb(r, g, b);
}

QRgb at(const QImage& image, int x, int y)
{
    // Forces alpha to opaque, so pixels compare equal to qRgb values whatever alpha was painted.
    return (image.pixel(x, y) & 0xFFFFFF) | 0xFF000000;
}

// gradient picks the icon column fill and selected draws the highlight; the third flag is always
// false here, and item.enabled decides disabled drawing.
QImage render(const MenuItemInfo& item, QSize size, bool gradient = true, bool selected = false)
{
    const QFont font = interfaceFont();
    return renderMenuItem(item, size, &font, gradient, selected, false, kIconWidth);
}

MenuItemInfo entry(const char* caption, const char* shortCut = "")
{
    MenuItemInfo item;
    item.caption = QString::fromUtf8(caption);
    item.shortCut = QString::fromUtf8(shortCut);
    return item;
}

TEST(MenuMeasure, SeparatorShortcutAndHeight)
{
    const QFont font = interfaceFont();
    const QFontMetrics fm(font);
    // A "-" caption is a separator, 4 px high.
    EXPECT_EQ(MeasureMenuItem(entry("-"), &font, kIconWidth).height(), 4);

    const QSize plain = MeasureMenuItem(entry("&Новый…"), &font, kIconWidth);
    const QSize withKey = MeasureMenuItem(entry("&Новый…", "Ctrl+N"), &font, kIconWidth);
    // Wider by the shortcut text and "WWW" (within a pixel of kerning across the join).
    EXPECT_NEAR(withKey.width() - plain.width(), fm.horizontalAdvance(QStringLiteral("Ctrl+NWWW")),
                1);
    // Icon column + caption without "&" + 6.
    EXPECT_NEAR(plain.width(), kIconWidth + fm.horizontalAdvance(QStringLiteral("Новый…")) + 6, 1);
    // Text entries are 1.75 font heights high, rounded.
    EXPECT_EQ(plain.height(), std::lround(1.75 * fm.height()));

    // A 20 px picture raises the height to picture + 6; a bar entry has no icon column.
    MenuItemInfo tall = entry("X");
    tall.picture = QImage(20, 20, QImage::Format_ARGB32);
    // A 20 px picture needs 20 + 6 = 26 px, unless the text height is larger.
    EXPECT_EQ(MeasureMenuItem(tall, &font, kIconWidth).height(),
              std::max(26L, std::lround(1.75 * fm.height())));
    MenuItemInfo bar = entry("&Файл");
    // A bar entry has no icon column: the caption width without "&", plus 6.
    bar.onMenuBar = true;
    EXPECT_NEAR(MeasureMenuItem(bar, &font, kIconWidth).width(),
                fm.horizontalAdvance(QStringLiteral("Файл")) + 6, 1);
    MenuItemInfo sub = entry("Sub");
    // The submenu arrow adds exactly 6 px.
    sub.hasSubmenu = true;
    EXPECT_EQ(MeasureMenuItem(sub, &font, kIconWidth).width(),
              MeasureMenuItem(entry("Sub"), &font, kIconWidth).width() + 6);
}

TEST(MenuDraw, IconColumnFlatOrGradient)
{
    const QImage flat = render(entry("Открыть"), QSize(120, 23), false);
    // Flat fill: columns 0 to 23 have the column colour, and column 24 already has the item
    // background.
    for (int x : {0, 10, 23})
        EXPECT_EQ(at(flat, x, 1), rgb(215, 211, 204)) << x;
    EXPECT_EQ(at(flat, 24, 1), rgb(246, 244, 243));

    const QImage gradient = render(entry("Открыть"), QSize(120, 23), true);
    EXPECT_EQ(at(gradient, 23, 1), rgb(215, 211, 204)); // k = 0 at the column's right edge
    // k = 23: 215 + 23 * 33 / 24 = 246.6 -> 247; 211 -> 246.46 -> 246; 204 -> 246.2 -> 246
    EXPECT_EQ(at(gradient, 0, 1), rgb(247, 246, 246));
    EXPECT_EQ(at(gradient, 24, 1), rgb(246, 244, 243));
}

TEST(MenuDraw, SeparatorLineStartsRightOfIconColumn)
{
    // Row 2 of a 4 px separator image.
    const QImage image = render(entry("-"), QSize(100, 4));
    const int y = 2;
    // The line runs from 1 + 24 + 6 = 31 to 98; columns 30 and 99 and the row above stay off it.
    EXPECT_EQ(at(image, 1 + kIconWidth + 6, y), rgb(128, 128, 128));
    EXPECT_EQ(at(image, 98, y), rgb(128, 128, 128));
    EXPECT_NE(at(image, 1 + kIconWidth + 5, y), rgb(128, 128, 128));
    EXPECT_NE(at(image, 99, y), rgb(128, 128, 128)); // ends before the right edge
    EXPECT_NE(at(image, 50, y - 1), rgb(128, 128, 128));
}

TEST(MenuDraw, DisabledPictureGreyedAndEnabledPictureAsIs)
{
    MenuItemInfo item = entry("Копировать");
    item.picture = QImage(16, 16, QImage::Format_ARGB32);
    item.picture.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            item.picture.setPixel(x, y, qRgb(200, 220, 240));    // brightness 220
            item.picture.setPixel(x + 8, y, qRgb(80, 100, 120)); // brightness 100
        }
    }
    const QSize size(160, 23);
    // Picture centred on ((0 + 24) / 2, 23 / 2) = (12, 11): top-left (4, 3).
    const QImage enabled = render(item, size);
    // The top-left pixel of the left half and the bottom-right pixel of the right half come out
    // unchanged.
    EXPECT_EQ(at(enabled, 4, 3), rgb(200, 220, 240));
    EXPECT_EQ(at(enabled, 19, 18), rgb(80, 100, 120));

    item.enabled = false;
    const QImage disabled = render(item, size);
    // Disabled, each colour becomes a grey taken from its brightness: 220 gives 248 and 100 gives
    // 140.
    EXPECT_EQ(at(disabled, 4, 3), rgb(248, 248, 248));
    EXPECT_EQ(at(disabled, 19, 18), rgb(140, 140, 140));

    // The greying table at its edges; transparency kept.
    QImage px(4, 1, QImage::Format_ARGB32);
    px.setPixel(0, 0, qRgba(208, 208, 208, 255));
    px.setPixel(1, 0, qRgba(209, 209, 209, 255));
    px.setPixel(2, 0, qRgba(0, 0, 1, 255));
    px.setPixel(3, 0, qRgba(0, 0, 0, 0));
    const QImage grey = disabledMenuPicture(px);
    EXPECT_EQ(grey.pixel(0, 0), qRgba(248, 248, 248, 255));
    EXPECT_EQ(grey.pixel(1, 0), qRgba(248, 248, 248, 255));
    EXPECT_EQ(grey.pixel(2, 0), qRgba(40, 40, 40, 255));
    EXPECT_EQ(qAlpha(grey.pixel(3, 0)), 0);
}

TEST(MenuDraw, CheckMarkSelectionBoxAndOpenBarEntry)
{
    MenuItemInfo checked = entry("Вторичное напряжение");
    checked.checked = true;
    const QImage check = render(checked, QSize(200, 23));
    // The check mark is centred on the icon column, at (12, 11).
    const int x = kIconWidth / 2;
    const int y = 23 / 2;
    EXPECT_EQ(at(check, x + 3, y + 3), rgb(198, 211, 239)); // check area
    EXPECT_EQ(at(check, x - 2, y + 2), rgb(0, 0, 0));       // tick stroke
    EXPECT_NE(at(check, x - 5, y - 5), rgb(198, 211, 239)); // frame in the pen colour

    const QImage selected = render(entry("Открыть"), QSize(120, 23), true, true);
    // The highlight fill lies inside a one-pixel frame, so the corner differs from the fill but
    // matches the opposite corner.
    EXPECT_EQ(at(selected, 115, 3), rgb(177, 185, 207));
    EXPECT_NE(at(selected, 0, 0), rgb(177, 185, 207));
    EXPECT_EQ(at(selected, 0, 0), at(selected, 119, 22)); // one-pixel frame all round

    MenuItemInfo disabled = entry("Открыть");
    disabled.enabled = false;
    const QImage selectedDisabled = render(disabled, QSize(120, 23), true, true);
    // A selected entry that is disabled gets a lighter fill and its own frame colour.
    EXPECT_EQ(at(selectedDisabled, 115, 3), rgb(243, 244, 246));
    EXPECT_EQ(at(selectedDisabled, 0, 0), rgb(144, 150, 168));

    MenuItemInfo bar = entry("&Файл");
    bar.onMenuBar = true;
    // An open bar entry is drawn as a box with a dark left side and the item fill, a shadow on its
    // right, and the bar colour outside it.
    const QImage open = render(bar, QSize(40, 20), true, true);
    EXPECT_EQ(at(open, 1, 10), rgb(100, 100, 100));  // left side of the box
    EXPECT_EQ(at(open, 3, 18), rgb(246, 244, 243));  // box fill
    EXPECT_EQ(at(open, 0, 10), at(open, 0, 0));      // bar colour outside
    EXPECT_NE(at(open, 40 - 5, 12), at(open, 0, 0)); // shadow right of the box
}

TEST(MenuDraw, ShortCutTextInVclOrder)
{
    // Modifiers come Shift first, then Ctrl, then the key.
    EXPECT_EQ(shortCutText((Qt::ShiftModifier | Qt::ControlModifier | Qt::Key_S).toCombined()),
              QStringLiteral("Shift+Ctrl+S"));
    EXPECT_EQ(shortCutText((Qt::ControlModifier | Qt::Key_N).toCombined()),
              QStringLiteral("Ctrl+N"));
}

} // namespace
} // namespace rizud
