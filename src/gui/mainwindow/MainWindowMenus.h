#pragma once
// Makes the main window's menus, tool bar, navigation tree and status bar from
// the command table. Each item runs its command tag through the callback it
// is handed; what the tag does is the window's business.

#include <QList>
#include <functional>

class QAction;
class QLabel;
class QMenuBar;
class QObject;
class QSplitter;
class QStatusBar;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace MainWindowMenus
{

using RunTag = std::function<void(int tag)>;

// The menus and their items on bar. receiver: the context of the items'
// connections, so that they end with it.
void BuildMenus(QMenuBar *bar, QObject *receiver, const RunTag &run);

// The File menu's numbered recent-file items above Exit, hidden until there
// are files, and the separator after them; open gets the item's index.
struct RecentItems {
    QList<QAction *> items;
    QAction *separator = nullptr;
};
RecentItems BuildRecentItems(QMenuBar *bar, QObject *receiver, const std::function<void(int index)> &open);

// The tool bar's buttons in holder.
QToolBar *BuildToolBar(QWidget *holder, QObject *receiver, const RunTag &run);

// The navigation tree's panel with its hide button, the tree and its items.
struct TreeItem {
    QTreeWidgetItem *item;
    const char *action; // the menu item whose hint names it
};
struct NavigationTree {
    QWidget *panel = nullptr;
    QToolButton *hide = nullptr;
    QTreeWidget *tree = nullptr;
    QTreeWidgetItem *root = nullptr;
    QList<TreeItem> items; // the items under the root
    QTreeWidgetItem *channels = nullptr; // the channel list, an item per channel
};
NavigationTree BuildTree(QSplitter *splitter);

// The status bar with its seven panels.
QStatusBar *BuildStatusBar(QWidget *parent, QLabel *(&panels)[7]);

} // namespace MainWindowMenus
