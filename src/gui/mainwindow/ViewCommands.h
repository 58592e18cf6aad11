#pragma once
// The View menu's commands: the navigation tree, the tool bar and the status
// bar shown or hidden. They need nothing of the main window but those widgets
// and the menu items that carry the tool bar's and status bar's check marks.

#include <QList>

class QAction;
class QWidget;

class ViewCommands
{
public:
    // toolBar: the tool bar's holder and the row it stands in, hidden together.
    ViewCommands(QWidget *tree, QAction *toolBarItem, const QList<QWidget *> &toolBar, QAction *statusBarItem,
        QWidget *statusBar);

    void toggleTree();
    void toggleToolBar();
    void toggleStatusBar();

private:
    QWidget *m_tree;
    QAction *m_toolBarItem;
    QList<QWidget *> m_toolBar;
    QAction *m_statusBarItem;
    QWidget *m_statusBar;
};
