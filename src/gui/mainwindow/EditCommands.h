#pragma once
// The Edit menu's commands: undo and redo with the change they name, and the
// grid's editing commands, run on the channel grid and enabled as it can run
// them now.

#include <QList>
#include <QObject>

class DataModule;
class Document;
class QAction;
class QMenu;
class WindowCommands;

class EditCommands : public QObject
{
    Q_OBJECT
public:
    EditCommands(Document &document, DataModule &data, WindowCommands &windows);

    // The Edit menu, its undo and redo items and its items of the grid's
    // commands in the grid's order; their captions and states follow from here.
    void setItems(QMenu *editMenu, QAction *undo, QAction *redo, const QList<QAction *> &gridCommands);
    void undoRedo(bool undo);
    // Runs a grid command by its tag on the channel grid when it can run.
    void runGridCommand(int tag);
    void refreshUndoActions();

private:
    void refreshGridCommands();

    Document &m_document;
    DataModule &m_data;
    WindowCommands &m_windows;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QList<QAction *> m_gridCommands; // the Edit menu's items of the grid's commands
};
