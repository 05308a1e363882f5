#include "chart_cursors.h"

#include <map>

namespace rizud {
namespace {

std::map<int, QCursor>& registry()
{
    static std::map<int, QCursor> cursors;
    return cursors;
}

} // namespace

void registerChartCursor(int id, const QCursor& cursor)
{
    registry()[id] = cursor;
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

} // namespace rizud
