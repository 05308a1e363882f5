// Grid lines filled with a dot pattern look exactly like the dotted pen's lines.
#include "qt_test_app.h"

#include "chart/dotted_lines.h"

#include <QImage>
#include <QPainter>

namespace rizud {
namespace {

QImage canvas()
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 240));
    return image;
}

TEST(DottedLines, MatchTheDottedPenPixelForPixel)
{
    struct Case {
        QPoint from, to;
        QColor color;
        QPoint shift; // the painter's translation
    };
    const Case cases[] = {
        {{2, 5}, {57, 5}, QColor(0, 0, 200), {}},         // across
        {{7, 1}, {7, 38}, QColor(200, 0, 0), {}},         // down
        {{50, 9}, {4, 9}, QColor(0, 120, 0), {}},         // right to left
        {{30, 36}, {30, 3}, QColor(0, 0, 0, 110), {}},    // bottom up, translucent
        {{1, 2}, {40, 2}, QColor(90, 40, 10), {3, 4}},    // translated
        {{20, 20}, {20, 20}, QColor(0, 0, 255), {}},      // a single point
        {{-4, 7}, {70, 7}, QColor(0, 90, 90), {}},        // beyond both sides
        {{12, 50}, {12, -5}, QColor(0, 90, 90), {}},      // beyond both ends, upwards
        {{-8, 30}, {20, 30}, QColor(60, 0, 90), {-2, 0}}, // starts off the image
        {{5, 5}, {40, 30}, QColor(0, 0, 255), {}},        // oblique: the pen itself
    };
    for (const Case& c : cases) {
        QImage pen = canvas(), filled = canvas();
        {
            QPainter p(&pen);
            p.translate(c.shift);
            p.setPen(QPen(c.color, 1, Qt::DotLine));
            p.drawLine(c.from, c.to);
        }
        {
            QPainter p(&filled);
            p.translate(c.shift);
            const QPoint origin = p.brushOrigin();
            {
                DottedLines dots(p, c.color);
                dots.draw(c.from, c.to);
            }
            EXPECT_EQ(p.brushOrigin(), origin);
        }
        int dotsDrawn = 0;
        for (int y = 0; y < pen.height(); ++y)
            for (int x = 0; x < pen.width(); ++x) {
                ASSERT_EQ(filled.pixel(x, y), pen.pixel(x, y))
                    << "at " << x << "," << y << " from " << c.from.x() << "," << c.from.y();
                dotsDrawn += pen.pixel(x, y) != canvas().pixel(0, 0);
            }
        EXPECT_GT(dotsDrawn, 0);
    }
}

} // namespace
} // namespace rizud
