#pragma once
// Screen cursors by number, as the tools select them on the chart (500 "MOVE" and so on), and
// by the names stored settings use. Each tool module registers the pictures it draws.

#include <QCursor>
#include <QString>

namespace rizud {

constexpr int crDefault = 0;

// name, when given, also finds the cursor through chartCursorNamed.
void registerChartCursor(int id, const QCursor& cursor, const QString& name = QString());
// The registered cursor, or the arrow for an unknown number.
QCursor chartCursorFor(int id);
bool chartCursorRegistered(int id);
// The cursor of that name; "NONE" is the blank cursor, an unknown name the arrow.
QCursor chartCursorNamed(const QString& name);

} // namespace rizud
