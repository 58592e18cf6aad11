#pragma once
// The File menu's commands: new, open, save, the recent files, channel import
// and export, the comparison with a data file, the backup folder and the
// programming log, printing and the program's end. They work on the document
// the main window shows and tell the window through statusChanged when its
// status bar and title must follow, and through exitRequested when it is to
// close.

#include "core/document/Document.h"
#include "gui/support/EditorContext.h"

#include <QList>
#include <QObject>

class DataModule;
class Prompter;
class QAction;
class QWidget;
struct WindowSeams;

class FileCommands : public QObject
{
    Q_OBJECT
public:
    // window: the parent of the dialogs; seams: the file choosers and dialog runner.
    FileCommands(const EditorContext &context, const WindowSeams &seams, QWidget *window);

    // The File menu's numbered recent-file items and the separator after them.
    void setRecentItems(const QList<QAction *> &items, QAction *separator);

    // Offers to save a modified image; false when the user wanted it saved
    // and it was not, so the caller must not discard it.
    bool querySave();
    void fileNew();
    void fileOpen();
    // Returns true when the image was written.
    bool fileSave();
    // Saves under a name the user chooses; the file name stays as it was when
    // the user cancels or the file cannot be written.
    bool fileSaveAs();
    // A data file named another way (the command line, a drop): the save
    // question first unless askSave is false.
    bool openDataFile(const QString &path, bool askSave);
    void openRecentFile(int index);
    void importChannels();
    void exportChannels();
    // The differences of the open data and a chosen data file, in a window.
    void compareWithFile();
    // The backup folder in the desktop's file manager (made when missing).
    void openBackupFolder();
    // The programming log in the desktop's program for CSV files.
    void openProgrammingLog();
    // The defaults of the session's model in place of the image; no question.
    void loadNewImage();
    // The image's configuration on a printer the user chooses, or in a preview.
    void print();
    void printPreview();
    // Asks the main window to close: it puts its own questions first.
    void exitProgram();

signals:
    // The file or its state changed: the status bar and the title show it anew.
    void statusChanged();
    // Exit was chosen: the main window closes as when its frame is closed.
    void exitRequested();

private:
    // What a window or dialog opened from here works with.
    EditorContext context() const { return { m_document, m_data, m_prompter }; }
    // The open or save dialog; an empty text when the user cancels.
    QString chooseDataFile(bool forSave);
    QString chooseCsvFile(bool forSave);
    QString runFileDialog(const char *name, bool forSave, const QString &filter, const char *suffix);
    // Reads a data file into the image; the caller has asked to save.
    bool loadDataFile(const QString &path);
    bool writeDataFileTo(const QString &path);
    // Asked by the document before a save over a file another program has
    // changed since: add its changes to this image, replace them, or not save.
    Document::Conflict askAboutChangesElsewhere(const QString &path, bool mergeable);
    void refreshRecentFiles();
    void showFileError(const QString &text);
    // Shows path with the desktop's program for its type; false when there is
    // none or it did not take the path.
    bool showOnDesktop(const QString &path, const QString &mimeType);

    Document &m_document;
    DataModule &m_data;
    Prompter &m_prompter;
    const WindowSeams &m_seams;
    QWidget *m_window;
    QList<QAction *> m_recent;
    QAction *m_recentSeparator = nullptr;
};
