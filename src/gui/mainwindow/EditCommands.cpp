// The main window's edit commands: undo and redo, the model, and what follows an edit.

#include "core/files/SafeFile.h"
#include "core/image/ChannelCsv.h"
#include "core/image/DataFile.h"
#include "core/image/Defaults.h"
#include "core/image/ModelBinding.h"
#include "core/image/OptionTable.h"
#include "core/link/Ports.h"
#include "core/session/DataModule.h"
#include "core/session/Settings.h"
#include "core/text/FileReasonText.h"
#include "core/text/IniFile.h"
#include "core/text/QtTranslations.h"
#include "gui/dialogs/AboutBox.h"
#include "gui/dialogs/HelpWindow.h"
#include "gui/dialogs/LanguageDialog.h"
#include "gui/dialogs/ModelDialog.h"
#include "gui/editors/EditorWindow.h"
#include "gui/mainwindow/Commands.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MainWindowParts.h"
#include "gui/mainwindow/Print.h"
#include "gui/mainwindow/StartupPort.h"
#include "gui/support/MessagePrompter.h"
#include "gui/support/TranslateForm.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

void MainWindow::RecordHistory()
{
    m_document.takeEdits();
}

void MainWindow::refreshUndoActions()
{
    const LanguageTexts &t = m_data.Texts;
    QAction *undo = action("nUndo");
    QAction *redo = action("nRedo");
    if (!undo || !redo)
        return;
    undo->setEnabled(m_document.history().canUndo());
    redo->setEnabled(m_document.history().canRedo());
    undo->setText(m_document.history().canUndo() ? t.Text("UndoNamed", "&Undo %1").arg(m_document.undoName())
                                                 : t.Text("UndoNothing", "&Undo"));
    redo->setText(m_document.history().canRedo() ? t.Text("RedoNamed", "&Redo %1").arg(m_document.redoName())
                                                 : t.Text("RedoNothing", "&Redo"));
    for (QAction *a : { undo, redo }) {
        a->setStatusTip(a->text().remove(QLatin1Char('&')));
        a->setToolTip(a->statusTip());
    }
}

void MainWindow::undoRedo(bool undo)
{
    if (undo)
        m_document.undo();
    else
        m_document.redo();
}

void MainWindow::documentChanged(Document::Change what)
{
    // The editor windows follow the document themselves; this is the main window's part.
    switch (what) {
    case Document::Change::ChannelForm:
    case Document::Change::ChannelGrid:
    case Document::Change::Options: break;
    case Document::Change::Restored:
        RefreshStatus(); // an undo may bring another band back
        break;
    case Document::Change::Replaced:
        RefreshStatus();
        CloseEditorWindows();
        ShowChannelInformation();
        break;
    }
}

void MainWindow::ImageLoadedFromRadio()
{
    m_document.readFromRadio();
}

void MainWindow::ChangeModel()
{
    ModelDialog dialog(m_document.image(), m_data.Session, this);
    execDialog(dialog);
    if (dialog.Confirmed)
        ApplyModelChoice(dialog.BandText());
}

void MainWindow::ApplyModelChoice(const QString &bandText)
{
    RadioImage &all = m_document.image();
    const LanguageTexts &t = m_data.Texts;
    if (m_document.isModified() && m_prompter->ShowPrompt(t.Confirmation, t.ClearData, Prompt::YesNoDefaultNo) != Prompt::Yes)
        return;
    // The old image is saved under its own model before the new one is bound.
    if (!querySave())
        return;
    BindModel(all, m_data.Bands.CodeOf(bandText), true);
    loadNewImage();
}

void MainWindow::runGridCommand(int tag)
{
    EditorWindow *grid = asEditor(FindEditor(Cmd::ChannelInfo));
    const QList<QAction *> commands = grid ? grid->EditCommands() : QList<QAction *>();
    QAction *command = commands.value(tag - Cmd::GridCopy);
    if (!command || !command->isEnabled())
        return;
    ShowChannelInformation(); // the user sees what it does
    command->trigger();
}

void MainWindow::refreshGridCommands()
{
    // Where the grid cannot run a command now, its menu item is disabled as well.
    EditorWindow *grid = asEditor(FindEditor(Cmd::ChannelInfo));
    const QList<QAction *> commands = grid ? grid->EditCommands() : QList<QAction *>();
    for (int i = 0; i < m_gridCommands.size(); ++i)
        m_gridCommands[i]->setEnabled(i < commands.size() && commands[i]->isEnabled());
}
