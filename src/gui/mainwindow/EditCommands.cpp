// The Edit menu's commands.

#include "gui/mainwindow/EditCommands.h"
#include "core/document/Document.h"
#include "core/session/DataModule.h"
#include "gui/editors/EditorWindow.h"
#include "gui/mainwindow/Commands.h"
#include "gui/mainwindow/MainWindowParts.h"
#include "gui/mainwindow/WindowCommands.h"

#include <QAction>
#include <QMenu>

// All three are held by reference and must outlive this object; the menu items come later through
// setItems.
EditCommands::EditCommands(Document &document, DataModule &data, WindowCommands &windows)
    : m_document(document)
    , m_data(data)
    , m_windows(windows)
{
}

// Until this is called the undo and redo pointers are null and the grid list is empty, so
// refreshes do nothing. The grid items must follow the grid's own command order, since the i-th
// item follows the grid's i-th action.
void EditCommands::setItems(QMenu *editMenu, QAction *undo, QAction *redo, const QList<QAction *> &gridCommands)
{
    m_undo = undo;
    m_redo = redo;
    m_gridCommands = gridCommands;
    // The captions name the change, so they are set anew when the menu opens;
    // the grid's commands are there while the grid is open.
    connect(editMenu, &QMenu::aboutToShow, this, [this] {
        // takeEdits runs before the refresh, so the captions are read from the history as it
        // stands after it.
        m_document.takeEdits();
        refreshUndoActions();
        refreshGridCommands();
    });
    // One refresh now sets the items right before the menu first opens.
    refreshGridCommands();
    refreshUndoActions();
}

void EditCommands::refreshUndoActions()
{
    const LanguageTexts &t = m_data.Texts;
    if (!m_undo || !m_redo)
        return;
    m_undo->setEnabled(m_document.history().canUndo());
    m_redo->setEnabled(m_document.history().canRedo());
    m_undo->setText(m_document.history().canUndo() ? t.Text("UndoNamed", "&Undo %1").arg(m_document.undoName())
                                                   : t.Text("UndoNothing", "&Undo"));
    m_redo->setText(m_document.history().canRedo() ? t.Text("RedoNamed", "&Redo %1").arg(m_document.redoName())
                                                   : t.Text("RedoNothing", "&Redo"));
    // Status and tool tips follow the caption without its ampersands: "&Undo typing" gives "Undo
    // typing".
    for (QAction *a : { m_undo, m_redo }) {
        a->setStatusTip(a->text().remove(QLatin1Char('&')));
        a->setToolTip(a->statusTip());
    }
}

void EditCommands::undoRedo(bool undo)
{
    if (undo)
        m_document.undo();
    else
        m_document.redo();
}

void EditCommands::runGridCommand(int tag)
{
    EditorWindow *grid = asEditor(m_windows.editorOf(Cmd::ChannelInfo));
    const QList<QAction *> commands = grid ? grid->EditCommands() : QList<QAction *>();
    // The tag maps to the grid's action list by its offset from GridCopy, so GridPaste (85) gives
    // index 1; value gives nullptr when no grid is open or the list is shorter, and then nothing
    // happens.
    QAction *command = commands.value(tag - Cmd::GridCopy);
    if (!command || !command->isEnabled())
        return;
    m_windows.showChannelGrid(); // the user sees what it does
    command->trigger();
}

void EditCommands::refreshGridCommands()
{
    // Where the grid cannot run a command now, its menu item is disabled as well.
    EditorWindow *grid = asEditor(m_windows.editorOf(Cmd::ChannelInfo));
    const QList<QAction *> commands = grid ? grid->EditCommands() : QList<QAction *>();
    // With no grid open the list is empty, so every item is disabled; items past the grid's own
    // count are disabled too.
    for (int i = 0; i < m_gridCommands.size(); ++i)
        m_gridCommands[i]->setEnabled(i < commands.size() && commands[i]->isEnabled());
}
