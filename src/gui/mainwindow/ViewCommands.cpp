// The View menu's commands.

#include "gui/mainwindow/ViewCommands.h"

#include <QAction>
#include <QWidget>

namespace
{

// The item's check mark flips and its widgets follow it.
void flip(QAction *item, const QList<QWidget *> &widgets)
{
    // The widgets take the flipped check state rather than each being toggled, so any widget that
    // was out of step is brought back in line.
    item->setChecked(!item->isChecked());
    for (QWidget *w : widgets)
        w->setVisible(item->isChecked());
}

} // namespace

ViewCommands::ViewCommands(
    QWidget *tree, QAction *toolBarItem, const QList<QWidget *> &toolBar, QAction *statusBarItem, QWidget *statusBar)
    : m_tree(tree)
    , m_toolBarItem(toolBarItem)
    , m_toolBar(toolBar)
    , m_statusBarItem(statusBarItem)
    , m_statusBar(statusBar)
{
}

void ViewCommands::toggleTree()
{
    // The tree has no check mark to follow, so its own visibility is the state that flips.
    m_tree->setVisible(!m_tree->isVisible());
}

void ViewCommands::toggleToolBar()
{
    flip(m_toolBarItem, m_toolBar);
}

void ViewCommands::toggleStatusBar()
{
    // The single status bar widget goes in a one-element list so that flip treats it like the tool
    // bar's widgets.
    flip(m_statusBarItem, { m_statusBar });
}
