#include "marker_icon.h"

#include "chart/qt_color.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace rizud {
namespace {

// 3 x 5 strokes of the sixteen digits, one row a string, '#' set.
constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;
constexpr std::array<const char*, 16> kGlyphs = {
    "####.##.##.####", // 0
    ".#.##..#..#.###", // 1
    "###..#####..###", // 2
    "###..####..####", // 3
    "#.##.####..#..#", // 4
    "####..###..####", // 5
    "####..####.####", // 6
    "###..#..#..#..#", // 7
    "####.#####.####", // 8
    "####.####..####", // 9
    ".#.#.####.##.##", // A
    "##.#.###.#.###.", // B
    "####..#..#..###", // C
    "##.#.##.##.###.", // D
    "####..###.#####", // E
    "####..###.#..#.", // F
};

int glyphIndex(QChar symbol)
{
    const ushort c = symbol.unicode();
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return 10 + c - 'A';
    return -1;
}

// Marks the triangle's pixels: base along one icon edge, apex at the middle of the opposite
// edge; each line k from both ends of the base reaches depth * k / (base / 2) towards it.
void fillTriangle(std::vector<uint8_t>& mask, TMarkerShape shape, int width, int height)
{
    const bool across = shape == TMarkerShape::msTriangleLeft ||
                        shape == TMarkerShape::msTriangleRight; // base is a column
    const int base = across ? height : width;
    const int depth = across ? width : height;
    auto set = [&](int line, int reach) {
        for (int d = 0; d < reach; ++d) {
            int x = 0, y = 0;
            switch (shape) {
            case TMarkerShape::msTriangleBottom: // apex down: base on the top row
                x = line, y = d;
                break;
            case TMarkerShape::msTriangleTop:
                x = line, y = height - 1 - d;
                break;
            case TMarkerShape::msTriangleRight: // apex right: base on the left column
                x = d, y = line;
                break;
            default:
                x = width - 1 - d, y = line;
                break;
            }
            mask[static_cast<size_t>(y * width + x)] = 1;
        }
    };
    const double half = base / 2.0;
    for (int k = 1; k <= (base + 1) / 2; ++k) {
        const int reach = std::min(depth, static_cast<int>(std::lround(depth * k / half)));
        set(k - 1, reach);
        set(base - k, reach);
    }
    if (base % 2 != 0)
        set(base / 2, depth);
}

std::vector<uint8_t> shapeMask(TMarkerShape shape, int width, int height)
{
    std::vector<uint8_t> mask(static_cast<size_t>(width * height), 0);
    switch (shape) {
    case TMarkerShape::msRectangle:
        std::fill(mask.begin(), mask.end(), 1);
        break;
    case TMarkerShape::msEllipse: {
        QImage img(width, height, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QRect(0, 0, width, height));
        p.end();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                mask[static_cast<size_t>(y * width + x)] = qAlpha(img.pixel(x, y)) != 0;
        break;
    }
    case TMarkerShape::msTriangleAuto:
        break;
    default:
        fillTriangle(mask, shape, width, height);
        break;
    }
    return mask;
}

} // namespace

bool isMarkerSymbol(QChar symbol)
{
    return symbol == QLatin1Char(' ') || glyphIndex(symbol) >= 0;
}

QImage MarkerSymbolBitmap(QChar symbol)
{
    const int index = glyphIndex(symbol);
    if (index < 0)
        return QImage();
    QImage img(kGlyphWidth, kGlyphHeight, QImage::Format_RGB32);
    const char* rows = kGlyphs[static_cast<size_t>(index)];
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x)
            img.setPixel(x, y, rows[y * kGlyphWidth + x] == '#' ? 0xFF000000u : 0xFFFFFFFFu);
    return img;
}

QImage BuildMarkerIcon(TMarkerShape shape, int width, int height, TColor penColor, QChar symbol)
{
    if (width <= 0 || height <= 0)
        return QImage();
    const std::vector<uint8_t> mask = shapeMask(shape, width, height);
    // The coloured picture: the pen colour on the shape, with the symbol recoloured on it.
    QImage colour(width, height, QImage::Format_ARGB32);
    colour.fill(toQColor(penColor));
    const QImage glyph = MarkerSymbolBitmap(symbol);
    if (!glyph.isNull()) {
        const QRgb pen = toQColor(penColor).rgb();
        const QRgb gray = toQColor(ContrastGray(penColor, 128, 192, 192)).rgb();
        // Left and top triangles have their wide part right and down: round towards it.
        const bool roundUp =
            shape == TMarkerShape::msTriangleLeft || shape == TMarkerShape::msTriangleTop;
        const int dx = (width - glyph.width() + (roundUp ? 1 : 0)) / 2;
        const int dy = (height - glyph.height() + (roundUp ? 1 : 0)) / 2;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x)
                if (QRect(0, 0, width, height).contains(x + dx, y + dy))
                    colour.setPixel(x + dx, y + dy,
                                    (glyph.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? pen : gray);
    }
    // Only the shape reaches the chart.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!mask[static_cast<size_t>(y * width + x)])
                colour.setPixel(x, y, 0);
    return colour;
}

} // namespace rizud
