#pragma once
// The screen cursors of the axis control tool: moving the band's ends, the band, the zero and
// the scale, the Alt zoom, and the full-height and minimise clicks.

namespace rizud {

constexpr int crAxisTop = 400;       // "MARKER_UP"
constexpr int crAxisMove = 401;      // "MARKER_MOVE"
constexpr int crAxisBottom = 402;    // "MARKER_DOWN"
constexpr int crAxisScale = 403;     // "MARKER_SCALE"
constexpr int crAxisShift = 404;     // "MARKER_SHIFT"
constexpr int crAxisDrift = 405;     // "MARKER_DRIFT"
constexpr int crAxisZoomIn = 406;    // "ZOOM_AXISV_IN"
constexpr int crAxisZoomOut = 407;   // "ZOOM_AXISV_OUT"
constexpr int crAxisZoomStart = 408; // "ZOOM_AXISV_START"
constexpr int crAxisMaximize = 409;  // "MAXIMIZE_AXISV"
constexpr int crAxisMinimize = 410;  // "MINIMIZE_AXISV"

// Draws and registers them once, when a GUI application runs.
void registerAxisControlCursors();

} // namespace rizud
