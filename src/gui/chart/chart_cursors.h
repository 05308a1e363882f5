#pragma once
// Screen cursors by number, as the tools select them on the chart (500 "MOVE" and so on).
// Each tool module registers the pictures it draws for its numbers.

#include <QCursor>

namespace rizud {

constexpr int crDefault = 0;

void registerChartCursor(int id, const QCursor& cursor);
// The registered cursor, or the arrow for an unknown number.
QCursor chartCursorFor(int id);
bool chartCursorRegistered(int id);

} // namespace rizud
