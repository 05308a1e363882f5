#pragma once
// The box tool's cursor pictures (500..504), drawn here and registered with the chart.

namespace rizud {

// Safe to call repeatedly; does nothing before a QGuiApplication exists.
void registerBoxCursors();

} // namespace rizud
