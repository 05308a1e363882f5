#pragma once
// The marker's drag cursors, 300 "MARKERV" and 301 "MARKERH", drawn here and registered with
// the chart.

namespace rizud {

// Safe to call repeatedly; does nothing before a QGuiApplication exists.
void registerMarkerCursors();

} // namespace rizud
