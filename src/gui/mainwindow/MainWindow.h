#pragma once
// The main window: menus, tool bar, navigation tree, status bar, the MDI area
// for the editor windows, and the one command dispatcher.

#include "core/document/Document.h"
#include "gui/mainwindow/Commands.h"
#include "gui/support/EditorContext.h"

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <map>

class DataModule;
class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class HelpWindow;
class QUrl;
class ModelDialog;
class LanguageDialog;

class MainWindow : public QMainWindow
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
    QWidget *FindEditor(int tag);

    void RunCommand(int tag);
    // Takes what the editors changed since the last step as one undo step.
    void RecordHistory();
    const ImageHistory &History() const { return m_document.history(); }
    // The open image, its file, unsaved state and history.
    Document &OpenDocument() { return m_document; }
    // Stores what was typed and not yet confirmed in every open editor window.
    void EndAllEditing();
    void CloseEditorWindows();
    void ShowChannelInformation();
    void RefreshStatus();
    void RefreshTreeTexts();
    void ImageLoadedFromRadio();

    // Returns true when the image was written.
    bool FileSave();
    // Saves under a name the user chooses; the file name stays as it was when
    // the user cancels or the file cannot be written.
    bool FileSaveAs();
    void FileNew();
    void FileOpen();
    // Opens a data file the user named another way (a recent file, the command
    // line, a drop): the save question first unless askSave is false.
    bool OpenDataFile(const QString &path, bool askSave = true);
    // The settings or language file that could not be used at start, in one box.
    void ShowStartWarnings();
    void ImportChannels();
    void ExportChannels();
    void ChangeModel();
    void ChangeLanguage();
    // The backup folder in the desktop's file manager (made when missing).
    void OpenBackupFolder();
    // The programming log in the desktop's program for CSV files.
    void OpenProgrammingLog();
    // The differences of the open data and a chosen data file, in a window.
    void CompareWithFile();
    // The model change once the dialog is confirmed with a band text.
    void ApplyModelChoice(const QString &bandText);
    // The start-up steps of the first showing; runs once.
    void FormShow();
    // The tree double-click rule for the item under the pointer (may be null).
    void TreeDoubleClicked(QTreeWidgetItem *item);
    // The help, at a section of the manual (an anchor) when given; over a
    // modal dialog when given, so that it takes input while the dialog is open.
    void OpenHelp(const QString &section = QString(), QWidget *over = nullptr);

    // The data file the image was opened from or saved to; empty when none.
    QString FileName() const { return m_document.fileName(); }

    // Seams for tests and other desktops: the file chooser (empty = cancelled),
    // the URL opener of the help command and the compiled-help viewer check.
    std::function<QString(bool forSave)> ChooseFile;
    std::function<QString(bool forSave)> ChooseCsv;
    std::function<bool(const QUrl &)> OpenUrl;
    std::function<bool()> CompiledHelpViewer;
    // Runs a modal dialog and returns its exec() result; tests answer the
    // model and language dialogs through it.
    std::function<int(QDialog &)> ExecDialog;
    // The editor windows and modal commands by tag; CreateEditor and
    // RunModalCommand unless a test puts its own in.
    std::function<QWidget *(int tag, const EditorContext &context, QWidget *parent)> MakeEditor;
    std::function<bool(int tag, const EditorContext &context, QWidget *parent)> RunModal;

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
    // The command table's steps run the window's own commands.
    friend const Commands::Row *Commands::Table(int *count);

    void buildMenus();
    void buildToolBar();
    void buildTree();
    void buildStatusBar();
    QWidget *bringUp(int tag);
    QMdiSubWindow *subWindowOf(QWidget *editor) const;
    // Offers to save a modified image; false when the user wanted it saved
    // and it was not, so the caller must not discard it.
    bool querySave();
    // The open or save dialog; an empty text when the user cancels.
    QString chooseDataFile(bool forSave);
    QString chooseCsvFile(bool forSave);
    QString runFileDialog(const char *name, bool forSave, const QString &filter, const char *suffix);
    void loadNewImage();
    void showAbout();
    void showFileError(const QString &text);
    // Shows path with the desktop's program for its type; false when there is
    // none or it did not take the path.
    bool showOnDesktop(const QString &path, const QString &mimeType);
    bool writeDataFileTo(const QString &path);
    // Asked by the document before a save over a file another program has
    // changed since: add its changes to this image, replace them, or not save.
    Document::Conflict askAboutChangesElsewhere(const QString &path, bool mergeable);
    void editorDestroyed(QWidget *editor);
    // What the main window shows anew after a change of the document.
    void documentChanged(Document::Change what);
    void runGridCommand(int tag);
    // Side by side, each over the whole height (false), or one above the other (true).
    void tileWindows(bool horizontally);
    void arrangeIcons();
    void refreshGridCommands();
    int execDialog(QDialog &dialog);
    bool runModal(int tag);
    void timerTick();
    void undoRedo(bool undo);
    void refreshRecentFiles();
    void openRecent(int index);
    // Reads a data file into the image; the caller has asked to save.
    bool loadDataFile(const QString &path);
    void refreshUndoActions();

    DataModule &m_data;
    Prompter *m_prompter;
    std::unique_ptr<Prompter> m_ownPrompter;
    std::map<int, QPointer<QWidget>> m_editors;
    QLabel *m_panels[7] {};
    QPixmap m_imBack;
    QPointer<HelpWindow> m_help; // the help window, once opened
    bool m_shown = false;
    QTreeWidgetItem *m_root = nullptr;
    // The tree's items under the root, each with the menu item whose hint names it.
    struct TreeItem {
        QTreeWidgetItem *item;
        const char *action;
    };
    QList<TreeItem> m_items;
    QTreeWidgetItem *m_channels = nullptr; // the channel list, an item per channel
    Document m_document;
    QList<QAction *> m_recent;
    QList<QAction *> m_gridCommands; // the Edit menu's items of the grid's commands
};
