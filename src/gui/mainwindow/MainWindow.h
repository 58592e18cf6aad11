#pragma once
// The main window: menus, tool bar, navigation tree, status bar, the MDI area
// for the editor windows, and the one command dispatcher. The commands live in
// objects of their own (files, editing, program, setup and help, view,
// windows) that it owns and hands to the command table's steps; they report
// back by signals and never call the window.

#include "core/document/Document.h"
#include "gui/mainwindow/Commands.h"
#include "gui/mainwindow/EditCommands.h"
#include "gui/mainwindow/FileCommands.h"
#include "gui/mainwindow/MainWindowMenus.h"
#include "gui/mainwindow/ProgramCommands.h"
#include "gui/mainwindow/SetupCommands.h"
#include "gui/mainwindow/ViewCommands.h"
#include "gui/mainwindow/WindowCommands.h"
#include "gui/mainwindow/WindowSeams.h"
#include "gui/support/EditorContext.h"

#include <QMainWindow>
#include <QPixmap>
#include <memory>

class DataModule;
class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class MainWindow : public QMainWindow, public WindowSeams
{
    Q_OBJECT
public:
    // Without a prompter the window shows message boxes.
    explicit MainWindow(DataModule &data, Prompter *prompter = nullptr, QWidget *parent = nullptr);
    ~MainWindow() override;

    DataModule &Data() { return m_data; }
    Prompter &prompter() { return *m_prompter; }
    // What the windows it opens work with: its document, data and prompter.
    EditorContext context() { return { m_document, m_data, *m_prompter }; }
    // The open editor window of a command tag, or nullptr.
    QWidget *FindEditor(int tag) { return m_windows->editorOf(tag); }

    void RunCommand(int tag);
    // Takes what the editors changed since the last step as one undo step.
    void RecordHistory();
    const ImageHistory &History() const { return m_document.history(); }
    // The open image, its file, unsaved state and history.
    Document &OpenDocument() { return m_document; }
    // Stores what was typed and not yet confirmed in every open editor window.
    void EndAllEditing() { m_windows->endEditing(); }
    void CloseEditorWindows() { m_windows->closeEditors(); }
    void ShowChannelInformation() { m_windows->showChannelGrid(); }
    void RefreshStatus();
    void RefreshTreeTexts();

    // Returns true when the image was written.
    bool FileSave() { return m_files->fileSave(); }
    // Opens a data file the user named another way (a recent file, the command
    // line, a drop): the save question first unless askSave is false.
    bool OpenDataFile(const QString &path, bool askSave = true);
    // The settings or language file that could not be used at start, in one box.
    void ShowStartWarnings() { m_setup->showStartWarnings(); }
    void ImportChannels() { m_files->importChannels(); }
    // The start-up steps of the first showing; runs once.
    void FormShow();
    // The tree double-click rule for the item under the pointer (may be null).
    void TreeDoubleClicked(QTreeWidgetItem *item);
    // The help, at a section of the manual (an anchor) when given; over a
    // modal dialog when given, so that it takes input while the dialog is open.
    void OpenHelp(const QString &section = QString(), QWidget *over = nullptr) { m_setup->openHelp(section, over); }

    // The data file the image was opened from or saved to; empty when none.
    QString FileName() const { return m_document.fileName(); }

    // Widgets by their component names.
    QMdiArea *Mdi;
    QTreeWidget *cxTL5960;
    QStatusBar *MainBar;
    QComboBox *cbCom;
    QLabel *lCom, *Label5;
    QTimer *Timer;
    QWidget *pBar, *pTree, *topBar;
    QToolBar *tbar;
    QToolButton *TreeHide;
    QSplitter *Splitter1;
    QAction *action(const QString &name) const;
    QLabel *Panel(int i) const { return m_panels[i]; }
    QTreeWidgetItem *ChannelItem(int n) const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildMenus();
    void openRecent(int index);
    // What the main window shows anew after a change of the document.
    void documentChanged(Document::Change what);
    // What the main window shows anew in a new language.
    void languageChanged();
    bool runModal(int tag);
    void timerTick();

    DataModule &m_data;
    Prompter *m_prompter;
    std::unique_ptr<Prompter> m_ownPrompter;
    QLabel *m_panels[7] {};
    QPixmap m_imBack;
    bool m_shown = false;
    QTreeWidgetItem *m_root = nullptr;
    // The tree's items under the root, each with the menu item whose hint names it.
    QList<MainWindowMenus::TreeItem> m_items;
    QTreeWidgetItem *m_channels = nullptr; // the channel list, an item per channel
    Document m_document;
    // The commands, each set with what it works on; they report back by signals.
    std::unique_ptr<FileCommands> m_files;
    std::unique_ptr<WindowCommands> m_windows;
    std::unique_ptr<EditCommands> m_edits;
    std::unique_ptr<SetupCommands> m_setup;
    std::unique_ptr<ProgramCommands> m_program;
    std::unique_ptr<ViewCommands> m_view;
};
