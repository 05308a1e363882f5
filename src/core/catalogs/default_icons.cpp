/*
 * Draws each delivered catalog icon in code and encodes it as a 24-bit bitmap. Each icon is a 24 ×
 * 24 square in the style's background colour, with a one-pixel border in a darker shade of that
 * colour and a 10 × 10 glyph in ink, each cell doubled. The look comes from the one table row
 * chosen by the DefaultIcon value.
 */
#include "catalogs/default_icons.h"

#include "catalogs/bmp_image.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace rizud {

namespace {

// The glyph covers pixels 2..21, leaving one background pixel between it and the border on each
// side.
constexpr int kSize = 24;
constexpr int kGlyph = 10; // glyph cells, each drawn as 2 x 2 pixels inside a 2-pixel margin

struct IconStyle {
    DefaultIcon icon;
    uint32_t background; // 0x00RRGGBB
    uint32_t ink;
    // Each string must hold kGlyph characters, because defaultIcon reads every column from 0 to 9.
    std::array<std::string_view, kGlyph> rows; // '#' = ink
};

// Our own pixel art; one row per glyph line, top first.
const IconStyle kIcons[] = {
    {DefaultIcon::Voltage,
     0xFFF4C8,
     0x1E4BB4,
     {"..........", "..##......", ".#..#.....", "#....#....", "#....#...#", ".....#...#",
      "......#.#.", ".......#..", "..........", ".........."}},
    {DefaultIcon::Attenuator,
     0xFFF4C8,
     0x1E4BB4,
     {"....#.....", "...###....", "...###....", "....#.....", "....#...##", "...###....",
      "...###....", "....#.....", "....#.....", "..#####..."}},
    {DefaultIcon::Current,
     0xE0F0FF,
     0xB43C1E,
     {"..####....", ".#....#...", "#......#..", "#.........", "#...######", "#.........",
      "#......#..", ".#....#...", "..####....", ".........."}},
    {DefaultIcon::Pressure,
     0xE6FFE6,
     0x1E7832,
     {"...####...", ".##....##.", "#........#", "#.....#..#", "#....#...#", "#...#....#",
      "#...##...#", ".##....##.", "...####...", ".........."}},
    {DefaultIcon::Ignition,
     0xFFFFD2,
     0xC85000,
     {".....###..", "....###...", "...###....", "..######..", ".....###..", "....###...",
      "...###....", "..##......", ".#........", ".........."}},
    {DefaultIcon::EngineSensor,
     0xECECEC,
     0x3C3C50,
     {"....##....", ".#.####.#.", "..######..", ".###..###.", "####..####", ".###..###.",
      "..######..", ".#.####.#.", "....##....", ".........."}},
    {DefaultIcon::Lambda,
     0xF0E6FF,
     0x643296,
     {".##.......", "...#......", "...#......", "....#.....", "...##.....", "..#..#....",
      "..#..#....", ".#....#...", "#.....##..", ".........."}},
    {DefaultIcon::Hall,
     0xDCF0FF,
     0x0A50A0,
     {"..........", "..####....", "..#..#....", "..#..#....", "..#..#....", "..#..#....",
      "###..#####", "..........", "..........", ".........."}},
    {DefaultIcon::Inductive,
     0xDCF0FF,
     0x0A50A0,
     {"..........", "..........", ".##.##.##.", "#..#..#..#", "#..#..#..#", "#..#..#..#",
      "#........#", "#........#", "..........", ".........."}},
    {DefaultIcon::SyncClamp,
     0xDCF0FF,
     0xB43C1E,
     {".####.....", "#....#....", "#.........", "#..#######", "#.........", "#....#....",
      ".####.....", "......##..", "......#.##", "....###..."}},
    {DefaultIcon::Workspace,
     0xF5F5F5,
     0x285078,
     {"##########", "#........#", "##########", "#........#", "#.#......#", "#.#..#...#",
      "#..#.#.#.#", "#...#..#.#", "#........#", "##########"}},
};

// Scales each 8-bit channel by 3/5, rounding down. For example, 0xFFF4C8 gives 0x999278.
uint32_t darker(uint32_t rgb)
{
    const auto scale = [](uint32_t c) { return (c * 3) / 5; };
    return (scale((rgb >> 16) & 0xFF) << 16) | (scale((rgb >> 8) & 0xFF) << 8) | scale(rgb & 0xFF);
}

} // namespace

TBitmapBytes defaultIcon(DefaultIcon icon)
{
    // An icon with no table row falls back to the first style. If a value appeared twice, the
    // later row would win.
    const IconStyle* style = &kIcons[0];
    for (const IconStyle& s : kIcons) {
        if (s.icon == icon)
            style = &s;
    }
    // Row-major, with index y × kSize + x; the glyph's first string lands on y = 2 and 3.
    std::array<uint32_t, kSize * kSize> pixels{};
    const uint32_t border = darker(style->background);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The outermost ring of pixels is the border.
            const bool edge = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1;
            pixels[static_cast<size_t>(y * kSize + x)] = edge ? border : style->background;
        }
    }
    for (int gy = 0; gy < kGlyph; ++gy) {
        for (int gx = 0; gx < kGlyph; ++gx) {
            // Any character other than '#' leaves the background showing.
            if (style->rows[static_cast<size_t>(gy)][static_cast<size_t>(gx)] != '#')
                continue;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    // Glyph cell (gx, gy) fills the 2 × 2 block starting at pixel (2 + 2gx, 2 +
                    // 2gy). For example, cell (9, 9) ends at pixel 21, inside the border at 23.
                    const int x = 2 + 2 * gx + dx;
                    const int y = 2 + 2 * gy + dy;
                    pixels[static_cast<size_t>(y * kSize + x)] = style->ink;
                }
            }
        }
    }
    // Hands the 24 × 24 pixel array to makeBmp24 and returns its bitmap bytes.
    return makeBmp24(kSize, kSize, pixels.data());
}

} // namespace rizud
