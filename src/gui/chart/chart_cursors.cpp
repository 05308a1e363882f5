/*
 * Two function-local static maps form the cursor registry: number to cursor and name to number.
 * Registering again under a number or name replaces the earlier entry, and every lookup that finds
 * nothing gives the arrow cursor.
 */
#include "chart_cursors.h"

#include <map>

namespace rizud {
namespace {

std::map<int, QCursor>& registry()
{
    static std::map<int, QCursor> cursors;
    return cursors;
}

std::map<QString, int>& names()
{
    static std::map<QString, int> ids;
    return ids;
}

} // namespace

void registerChartCursor(int id, const QCursor& cursor, const QString& name)
{
    registry()[id] = cursor;
    // A name resolves through its number at lookup, so re-registering that number changes what the
    // name yields.
    if (!name.isEmpty())
        names()[name] = id;
}

QCursor chartCursorFor(int id)
{
    const auto it = registry().find(id);
    return it != registry().end() ? it->second : QCursor(Qt::ArrowCursor);
}

bool chartCursorRegistered(int id)
{
    return registry().count(id) != 0;
}

QCursor chartCursorNamed(const QString& name)
{
    // "NONE" is tested before the map, so a cursor registered under that name is never returned by
    // name.
    if (name == QLatin1String("NONE"))
        return QCursor(Qt::BlankCursor);
    const auto it = names().find(name);
    return it != names().end() ? chartCursorFor(it->second) : QCursor(Qt::ArrowCursor);
}

} // namespace rizud
