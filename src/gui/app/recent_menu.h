#pragma once
// Shows the process-wide recent-file list in a menu: a separator and the nine items after it.

#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace rizud {

// Binds the separator at separatorIndex of parent and the nine items after it; onOpen gets
// the file of a clicked item. The items follow every later change of the list.
void BindRecentMenu(QMenu* parent, int separatorIndex, std::function<void(const QString&)> onOpen);

// The list entry a bound item shows, or "".
QString RecentFileOf(const QAction* item);

// "&<n> <file>    " for item n (1..9).
QString recentItemCaption(int n, const QString& fileName);

} // namespace rizud
