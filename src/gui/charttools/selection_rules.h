#pragma once
// The selection tool's rules as pure functions: which handle a point hits, how a dragged end
// moves (and swaps with the other), what a key does to the two values, the strip it paints
// and the picture size a copy takes. Pixels are chart client pixels; the plot's edges are
// inclusive.

#include "chart/chart_events.h"

namespace rizud::selection {

struct PlotEdges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Hit test result: 1 the left handle, 2 the right handle.
enum class Handle { None = 0, Left = 1, Right = 2 };

// The handles hang below the plot's bottom edge; an end outside the plot has none. The right
// handle wins where both overlap.
Handle hitTest(int leftPx, int rightPx, const PlotEdges& plot, int x, int y);

// Drag state: which end moves.
enum class Moving { None = 0, Right = 1, Left = 2 };

struct Ends {
    int left = 0;
    int right = 0;
    Moving moving = Moving::None;
};

// The moving end goes to x, held to minPx .. maxPx; an end pushed past the other swaps with it
// and keeps moving, so the two stay ordered.
Ends dragTo(Ends ends, int x, int minPx, int maxPx);

// The keys the tool registers.
inline constexpr TShortCut kShiftLeft = scShift | 0x25;
inline constexpr TShortCut kShiftRight = scShift | 0x27;
inline constexpr TShortCut kCtrlRight = scCtrl | 0x27;
inline constexpr TShortCut kCtrlLeft = scCtrl | 0x25;
inline constexpr TShortCut kSelectAll = scCtrl | 'A';
inline constexpr TShortCut kSelectScreen = scCtrl | scShift | 'A';
inline constexpr TShortCut kDeselect = scCtrl | scShift | 'D';
bool isSelectionKey(TShortCut key);

struct Range {
    double start = 0;
    double end = 0;
};

struct KeyInput {
    Range selection; // SelStart, SelEnd
    Range axis;      // the bottom axis's visible minimum and maximum
    Range limits;    // MinLimit, MaxLimit
    bool hasSelection = false;
};

// The values a key gives, or false when it changes nothing: a step is 1 % of the visible
// span, both values are held to the limits, and an end cannot be pushed onto or across the
// other. Deselect is not handled here.
bool keyRange(TShortCut key, const KeyInput& in, Range& out);
// Select all and select screen create a selection; the other keys only move one.
inline bool keyForces(TShortCut key)
{
    return key == kSelectAll || key == kSelectScreen;
}

// The columns a .. b the strip covers, both ends held to the plot; false when the band lies
// wholly outside it.
bool stripColumns(int leftPx, int rightPx, const PlotEdges& plot, int& a, int& b);

// The width of a picture copy: the chart's width, unless the selection should keep its on-screen
// scale (a selection narrower than the plot without stretching, or wider without compressing).
int exportWidth(int leftPx, int rightPx, int plotWidth, int chartWidth, bool stretch,
                bool compress);

} // namespace rizud::selection
