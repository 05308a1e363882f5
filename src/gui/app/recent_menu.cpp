/*
 * Keeps one process-wide binding between a menu's existing actions and the recent-file list.
 * BindRecentMenu records the separator and up to kMaxFiles actions after it, connects each
 * action's triggered signal to the caller's handler and makes refreshMenu the list's change
 * handler. refreshMenu then shows, hides and captions the bound actions from the list, and
 * RecentFileOf maps a clicked action back to its list entry by its position after the separator. A
 * new binding cuts the previous connections first, so one menu at a time is bound.
 */
#include "app/recent_menu.h"

#include "settings/recent_files.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <vector>

namespace rizud {
namespace {

// QPointer members turn null when the menu or an action is destroyed, and refreshMenu skips such
// items; firstItemPosition is the parent-list index of the first recent item, -1 while nothing is
// bound.
struct Binding {
    QPointer<QMenu> parent;
    QPointer<QAction> separator;
    std::vector<QPointer<QAction>> items;
    int firstItemPosition = -1;
    std::vector<QMetaObject::Connection> connections;
};

Binding& binding()
{
    static Binding b;
    return b;
}

void refreshMenu()
{
    Binding& b = binding();
    const auto& files = recentFiles().files();
    if (b.separator)
        b.separator->setVisible(!files.empty());
    // Items past the list's length are hidden and their text cleared; with 3 files, items 0..2
    // read "&1 ...", "&2 ...", "&3 ..." and the rest are hidden.
    for (size_t i = 0; i < b.items.size(); ++i) {
        if (!b.items[i])
            continue;
        const bool shown = i < files.size();
        b.items[i]->setVisible(shown);
        b.items[i]->setText(shown ? recentItemCaption(int(i) + 1, QString::fromStdString(files[i]))
                                  : QString());
    }
}

} // namespace

QString recentItemCaption(int n, const QString& fileName)
{
    QString name = fileName;
    name.replace(QLatin1Char('&'), QStringLiteral("&&")); // shown as is, not as a mnemonic
    // Example: n 2 and "a&b.txt" give "&2 a&&b.txt    ", so Alt+2 picks the item and the file name
    // keeps its ampersand.
    return QStringLiteral("&%1 %2    ").arg(n).arg(name);
}

void BindRecentMenu(QMenu* parent, int separatorIndex, std::function<void(const QString&)> onOpen)
{
    Binding& b = binding();
    // Old connections are cut before the reset; otherwise actions of an earlier bound menu would
    // keep calling the old handler.
    for (const auto& c : b.connections)
        QObject::disconnect(c);
    b = Binding{};
    if (!parent)
        return;
    const QList<QAction*> actions = parent->actions();
    // A bad index leaves the binding empty, so refreshMenu and RecentFileOf touch no action.
    if (separatorIndex < 0 || separatorIndex >= actions.size())
        return;
    b.parent = parent;
    b.separator = actions[separatorIndex];
    b.firstItemPosition = separatorIndex + 1;
    // One shared copy of onOpen serves every item's lambda.
    auto handler = std::make_shared<std::function<void(const QString&)>>(std::move(onOpen));
    for (int i = 0; i < RecentFileList::kMaxFiles; ++i) {
        const int at = separatorIndex + 1 + i;
        // Fewer actions after the separator than kMaxFiles binds only those present.
        if (at >= actions.size())
            break;
        QAction* item = actions[at];
        b.items.emplace_back(item);
        b.connections.push_back(QObject::connect(item, &QAction::triggered, item, [item, handler] {
            // The file is looked up at click time, not captured, because refreshMenu changes what
            // each position shows.
            const QString file = RecentFileOf(item);
            if (!file.isEmpty() && *handler)
                (*handler)(file);
        }));
    }
    recentFiles().setChangedHandler(refreshMenu);
    refreshMenu();
}

QString RecentFileOf(const QAction* item)
{
    const Binding& b = binding();
    if (!item || !b.parent)
        return {};
    // An action missing from the menu gives -1 - firstItemPosition, which the range check below
    // rejects.
    const int index = static_cast<int>(b.parent->actions().indexOf(item)) - b.firstItemPosition;
    if (index < 0 || index >= static_cast<int>(b.items.size()))
        return {};
    return QString::fromStdString(RecentFileOf(index));
}

} // namespace rizud
