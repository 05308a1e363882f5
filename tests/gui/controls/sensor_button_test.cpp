// The catalog button: its arrow corner, derived colours, face and disabled look.

#include "chart/qt_color.h"
#include "controls/sensor_button.h"
#include "qt_test_app.h"

#include <QMenu>
#include <QTest>

#include <memory>

namespace rizud {
namespace {

TEST(SensorButton, ArrowCornerFiresBeforeThePress)
{
    QWidget parent;
    auto* button = new TSensorButton(&parent);
    parent.show();
    QStringList log;
    QObject::connect(button, &TSensorButton::arrowClicked, [&] { log << "arrow"; });
    QObject::connect(button, &TSensorButton::pressed, [&] { log << "press"; });
    // Sizes are read after show(), from the button's default geometry.
    const int w = button->width();
    const int h = button->height();
    struct Case {
        const char* name;
        QPoint at;
        Qt::MouseButton mouseButton;
        bool arrowEnabled;
        QStringList expected;
    };
    // The arrow corner is the 12x12 square at the bottom right. w-12 is its inner edge, and w-13
    // or h-13 fall outside it. Inside the square the arrow signal comes before pressed. The right
    // button and a disabled arrow give only pressed.
    const std::vector<Case> cases = {
        {"corner pixel", {w - 1, h - 1}, Qt::LeftButton, true, {"arrow", "press"}},
        {"inner edge of the square", {w - 12, h - 12}, Qt::LeftButton, true, {"arrow", "press"}},
        {"left of the square", {w - 13, h - 1}, Qt::LeftButton, true, {"press"}},
        {"above the square", {w - 1, h - 13}, Qt::LeftButton, true, {"press"}},
        {"right button", {w - 2, h - 2}, Qt::RightButton, true, {"press"}},
        {"arrow switched off", {w - 2, h - 2}, Qt::LeftButton, false, {"press"}},
    };
    for (const auto& c : cases) {
        log.clear();
        button->SetArrowEnabled(c.arrowEnabled);
        QTest::mousePress(button, c.mouseButton, {}, c.at);
        QTest::mouseRelease(button, c.mouseButton, {}, c.at);
        EXPECT_EQ(log, c.expected) << c.name;
    }

    // An attached menu opens from the corner only.
    button->SetArrowEnabled(true);
    QMenu menu;
    menu.addAction("Датчик");
    button->SetArrowMenu(&menu);
    QTest::mouseClick(button, Qt::LeftButton, {}, {5, 5});
    EXPECT_FALSE(menu.isVisible());
    // A press alone, with no release, opens the attached menu. The earlier click at (5, 5) leaves
    // it closed.
    QTest::mousePress(button, Qt::LeftButton, {}, {w - 3, h - 3});
    EXPECT_TRUE(menu.isVisible());
    menu.close();
}

TEST(SensorButton, DerivesItsColoursFromTheBackground)
{
    struct Case {
        int grey;
        int left, right, start, end;
    };
    // Steps: 20 % -> 51, 40 % -> 102, 5 % -> 12.
    for (const Case c :
         {Case{240, 189, 138, 252, 228}, Case{250, 199, 148, 238, 226},
          Case{100, 202, 151, 112, 88}, Case{5, 107, 56, 29, 17}, Case{30, 132, 81, 42, 18}}) {
        SCOPED_TRACE(c.grey);
        const auto colors =
            deriveSensorButtonColors(rgbColor(c.grey, c.grey, c.grey), 20, 40, 5, 5);
        EXPECT_EQ(colors.frameLeft, rgbColor(c.left, c.left, c.left));
        EXPECT_EQ(colors.frameTop, colors.frameLeft);
        EXPECT_EQ(colors.imageLine, colors.frameLeft);
        EXPECT_EQ(colors.frameRight, rgbColor(c.right, c.right, c.right));
        EXPECT_EQ(colors.frameBottom, colors.frameRight);
        EXPECT_EQ(colors.bgStart, rgbColor(c.start, c.start, c.start));
        EXPECT_EQ(colors.bgEnd, rgbColor(c.end, c.end, c.end));
    }
    // Channels are clamped on their own.
    EXPECT_EQ(deriveSensorButtonColors(rgbColor(250, 20, 200), 0, 0, 5, 5).bgStart,
              rgbColor(255, 32, 212));
}

TEST(SensorButton, FollowsItsParentsColourUntilGivenItsOwn)
{
    QWidget parent;
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(100, 100, 100));
    parent.setPalette(palette);
    auto* button = new TSensorButton(&parent);
    // The parent's grey 100 gives the same 202 as the derive test.
    EXPECT_EQ(button->FrameLeftColor(), rgbColor(202, 202, 202));
    button->SetFrameLeftColor(clNone); // ignored while the parent's colour rules
    EXPECT_EQ(button->FrameLeftColor(), rgbColor(202, 202, 202));
    palette.setColor(QPalette::Window, QColor(240, 240, 240));
    parent.setPalette(palette);
    // A palette change on the parent re-derives the colours at once: grey 240 gives 189.
    EXPECT_EQ(button->FrameLeftColor(), rgbColor(189, 189, 189));

    // Once it stops following the parent, the button keeps the last derived colours. Only then do
    // direct colour setters take effect and the lighter percentages stop mattering.
    button->SetParentColor(false);
    button->SetFrameLighter(0); // ignored with colours of its own
    EXPECT_EQ(button->FrameLeftColor(), rgbColor(189, 189, 189));
    button->SetFrameLeftColor(clNone);
    EXPECT_EQ(button->FrameLeftColor(), clNone);
}

TEST(SensorButton, FaceHasFramesGradientAndAnOpenSide)
{
    QWidget parent;
    auto* button = new TSensorButton(&parent);
    button->SetParentColor(false);
    button->SetFrameRound(false);
    button->SetBgStartColor(rgbColor(200, 0, 0));
    button->SetBgEndColor(rgbColor(0, 0, 100));
    button->SetFrameRightColor(rgbColor(0, 255, 0));
    button->SetFrameLeftColor(clNone);
    // Renders without the button being shown.
    const QImage face = button->renderImage();
    const int h = face.height();
    const int w = face.width();
    // Rows 1 .. h-2 run from the start colour to the end colour.
    EXPECT_EQ(face.pixel(5, 1), qRgb(200, 0, 0));
    EXPECT_EQ(face.pixel(5, h - 2), qRgb(0, 0, 100));
    // The middle row of the gradient rows 1..h-2.
    const int mid = 1 + (h - 3) / 2;
    const QRgb middle = face.pixel(5, mid);
    EXPECT_LT(qRed(middle), 200);
    EXPECT_GT(qRed(middle), 0);
    // The open left side lets the gradient reach the edge; the right side keeps its line.
    EXPECT_EQ(face.pixel(0, mid), middle);
    EXPECT_EQ(face.pixel(w - 1, mid), qRgb(0, 255, 0));
}

TEST(SensorButton, DisabledButtonIsGrey)
{
    QWidget parent;
    auto* button = new TSensorButton(&parent);
    button->SetCaption("Датчик давления");
    QImage icon(8, 8, QImage::Format_RGB32);
    icon.fill(qRgb(255, 0, 0));
    icon.setPixel(0, 7, qRgb(1, 2, 3)); // the transparent colour
    icon.setPixel(1, 1, qRgb(1, 2, 3));
    button->SetImage(icon);
    const int w = button->width();
    const int h = button->height();
    // The 8-pixel icon is centred in the height less a 2-pixel inset on each side. The same offset
    // is used horizontally, so the icon sits in a square at the left.
    const int iconLeft = 2 + (h - 4 - 8) / 2;
    const int iconTop = iconLeft;
    // Counts dark pixels, with grey below 90, between the icon's square (x from h+1) and the arrow
    // square (x up to w-13). Those pixels can only be caption text.
    const auto countTextPixels = [&](const QImage& face) {
        int count = 0;
        for (int y = 1; y < h - 1; ++y)
            for (int x = h + 1; x < w - 12; ++x)
                count += qGray(face.pixel(x, y)) < 90;
        return count;
    };

    QImage face = button->renderImage();
    EXPECT_EQ(face.pixel(iconLeft + 3, iconTop + 3), qRgb(255, 0, 0));
    // The key-coloured pixel at (1, 1) is not drawn in its own colour.
    EXPECT_NE(face.pixel(iconLeft + 1, iconTop + 1), qRgb(1, 2, 3));
    // The arrow is black at rest and blue once the pointer enters.
    EXPECT_EQ(face.pixel(w - 5, h - 5), qRgb(0, 0, 0));
    EXPECT_GT(countTextPixels(face), 10);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(button->renderImage().pixel(w - 5, h - 5), qRgb(0, 0, 255));

    button->setEnabled(false);
    face = button->renderImage();
    EXPECT_EQ(face.pixel(iconLeft + 3, iconTop + 3), qRgb(125, 125, 125)); // (255 / 3) + 40
    // When disabled, the arrow takes the button-shadow colour and no dark caption pixels remain.
    EXPECT_EQ(face.pixel(w - 5, h - 5), toQColor(clBtnShadow).rgb());
    EXPECT_EQ(countTextPixels(face), 0);
}

TEST(SensorButton, LongCaptionEndsWithAnEllipsis)
{
    const QFont font;
    const QFontMetrics fm(font);
    // The box is two lines high and exactly as wide as a two-word caption.
    const QSize twoLines(fm.horizontalAdvance("Датчик давления"), fm.height() * 2);
    struct Case {
        QString text;
        int lines;
        bool ellipsis;
    };
    // Each case gives the caption, the expected number of lines and whether the last line ends in
    // an ellipsis (U+2026). An empty caption yields no lines. Whatever the outcome, every line
    // must fit the box's width.
    for (const auto& c :
         {Case{"Датчик", 1, false}, Case{"Датчик давления масла", 2, false},
          Case{"Датчик давления масла в двигателе и коробке", 2, true}, Case{"", 0, false}}) {
        const QStringList lines = wrapCaption(font, c.text, twoLines);
        ASSERT_EQ(lines.size(), c.lines) << c.text.toStdString();
        if (c.lines > 0) {
            EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), c.ellipsis) << c.text.toStdString();
        }
        for (const auto& line : lines)
            EXPECT_LE(fm.horizontalAdvance(line), twoLines.width()) << line.toStdString();
    }
}

} // namespace
} // namespace rizud
