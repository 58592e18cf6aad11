// The File menu's commands. They reach the main window only through
// statusChanged (the window shows the file and its state anew) and
// exitRequested.

#include "gui/mainwindow/FileCommands.h"
#include "core/files/SafeFile.h"
#include "core/fleet/ProgrammingLog.h"
#include "core/image/ChannelCsv.h"
#include "core/image/DataFile.h"
#include "core/image/Defaults.h"
#include "core/image/ImageDiff.h"
#include "core/link/Backup.h"
#include "core/session/DataModule.h"
#include "core/session/Settings.h"
#include "core/text/FileReasonText.h"
#include "core/text/PromptCaption.h"
#include "gui/dialogs/CompareDialog.h"
#include "gui/dialogs/HelpWindow.h"
#include "gui/mainwindow/Print.h"
#include "gui/mainwindow/WindowSeams.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

// The document, data module and prompter come from the context and are kept by reference, as are
// the seams; the window is the parent of the file dialogs, the import report and the comparison
// window.
FileCommands::FileCommands(const EditorContext &context, const WindowSeams &seams, QWidget *window)
    : m_document(context.document)
    , m_data(context.data)
    , m_prompter(context.prompter)
    , m_seams(seams)
    , m_window(window)
{
}

// The recent-file items must stand in list order, item i showing the session's i-th recent file;
// they are refreshed at once.
void FileCommands::setRecentItems(const QList<QAction *> &items, QAction *separator)
{
    m_recent = items;
    m_recentSeparator = separator;
    refreshRecentFiles();
}

// True when the command may go on: nothing to save, the user said No, or the user said Yes and the
// save succeeded; a failed or cancelled save (fileSave returning false) stops the command.
bool FileCommands::querySave()
{
    if (!m_document.isModified())
        return true;
    const LanguageTexts &t = m_data.Texts;
    switch (m_prompter.ShowPrompt(t.Confirmation, t.SaveProgram, Prompt::YesNoCancel)) {
    case Prompt::Yes: return fileSave();
    case Prompt::No: return true;
    default: return false; // Cancel (or Escape): the command does not go on
    }
}

void FileCommands::loadNewImage()
{
    // The defaults are loaded into the document's image in place, then replaced is told an empty
    // file name, so the next Save goes on to Save As.
    LoadDefaults(m_document.image());
    m_document.replaced(QString());
}

void FileCommands::fileNew()
{
    if (!querySave())
        return;
    loadNewImage();
}

void FileCommands::showFileError(const QString &text)
{
    ShowMessage(m_prompter, m_data.Texts, text, Prompt::Error);
}

QString FileCommands::chooseDataFile(bool forSave)
{
    // A set ChooseFile seam replaces the file dialog entirely, and its empty result counts as
    // cancelled just like the dialog's.
    if (m_seams.ChooseFile)
        return m_seams.ChooseFile(forSave);
    return runFileDialog(
        forSave ? "sdSave" : "odOpen", forSave, m_data.Texts.Text("DataFileFilter", DataFile::Filter), "dat");
}

// Returns the chosen path, or an empty string when the dialog is rejected or nothing is selected.
// Opening needs an existing file; the default suffix is added to a typed name without one, so
// "radio" saves as "radio.dat". The dialog starts in the folder of the current file when there is
// one.
QString FileCommands::runFileDialog(const char *name, bool forSave, const QString &filter, const char *suffix)
{
    QFileDialog dialog(m_window);
    dialog.setObjectName(QString::fromLatin1(name));
    dialog.setAcceptMode(forSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (!forSave)
        dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(QString::fromLatin1(suffix));
    if (!m_document.fileName().isEmpty())
        dialog.setDirectory(QFileInfo(m_document.fileName()).absolutePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void FileCommands::fileOpen()
{
    // The save question comes before the file choice, so a Cancel there means the dialog is never
    // shown.
    if (!querySave())
        return;
    const QString path = chooseDataFile(false);
    if (path.isEmpty())
        return;
    loadDataFile(path);
}

bool FileCommands::openDataFile(const QString &path, bool askSave)
{
    // With askSave false the load goes ahead without asking, even over unsaved changes.
    if (askSave && !querySave())
        return false;
    return loadDataFile(path);
}

bool FileCommands::loadDataFile(const QString &path)
{
    const FileResult result = m_document.load(path);
    if (result.ok()) {
        // Only a successful load adds the path to the recent files and refreshes their items.
        AddRecentFile(m_data.Session, path);
        refreshRecentFiles();
    } else {
        // Nothing was read: the image stays, and so does the file it belongs to.
        showFileError(DescribeFileResult(result, path, m_data.Texts));
    }
    // statusChanged is emitted after a failed load too, so the window shows the file and its state
    // anew either way.
    emit statusChanged();
    return result.ok();
}

void FileCommands::refreshRecentFiles()
{
    const QStringList &files = m_data.Session.RecentFiles;
    for (int i = 0; i < m_recent.size(); ++i) {
        QAction *a = m_recent[i];
        // Items beyond the list's length are hidden: a list of 2 files with 4 items shows only the
        // first two.
        a->setVisible(i < files.size());
        if (i < files.size()) {
            QString name = QFileInfo(files[i]).fileName();
            // Ampersands are doubled so a name gains no mnemonic: "A&B.dat" as the first file
            // becomes "&1 A&&B.dat", shown as "1 A&B.dat" with 1 as the mnemonic.
            name.replace(QLatin1Char('&'), QLatin1String("&&"));
            a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
            a->setStatusTip(QDir::toNativeSeparators(files[i]));
            a->setToolTip(a->statusTip());
        }
    }
    if (m_recentSeparator)
        m_recentSeparator->setVisible(!files.isEmpty());
}

void FileCommands::openRecentFile(int index)
{
    // value gives an empty string for an index outside the list, which ends the command.
    const QString path = m_data.Session.RecentFiles.value(index);
    if (path.isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        showFileError(
            m_data.Texts.Text("RecentMissing", "%1 is no longer there; it is taken off the list of recent files.")
                .arg(QDir::toNativeSeparators(path)));
        // A missing file leaves the list before any save question, and the open image stays as it
        // is.
        RemoveRecentFile(m_data.Session, path);
        refreshRecentFiles();
        return;
    }
    // The existence check comes first, so the user is never asked to save for a file that cannot
    // be opened.
    if (querySave())
        loadDataFile(path);
}

QString FileCommands::chooseCsvFile(bool forSave)
{
    if (m_seams.ChooseCsv)
        return m_seams.ChooseCsv(forSave);
    return runFileDialog(forSave ? "sdCsv" : "odCsv", forSave, m_data.Texts.Text("CsvFilter", "CSV (*.csv)"), "csv");
}

void FileCommands::importChannels()
{
    const LanguageTexts &t = m_data.Texts;
    const QString path = chooseCsvFile(false);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QString reason;
    // The file is read into memory first; a failure there ends the command, with the reason put
    // through LocalFileReason, before anything is parsed.
    if (!ReadRegularFile(path, FileKind::Csv, &bytes, &reason)) {
        showFileError(t.Text("FileError", "%1: %2").arg(QDir::toNativeSeparators(path), LocalFileReason(reason, t)));
        return;
    }
    // ImportChannelsCsv builds a result against the open image without applying it;
    // ApplyChannelsCsv below is what changes the channels.
    const CsvImportResult result = ImportChannelsCsv(bytes, m_document.image(), t);
    const QString failure = t.Text("FileError", "%1: %2").arg(QDir::toNativeSeparators(path), result.error);
    // A failure with no report lines gets only a message; a failure with report lines goes on to
    // the dialog, which then offers Close alone.
    if (!result.ok && result.report.isEmpty()) {
        showFileError(failure);
        return;
    }
    // The report comes before anything changes; Cancel leaves the channels as
    // they are. An import that fits nothing shows why, with Close alone.
    QDialog dialog(m_window);
    dialog.setObjectName(QStringLiteral("fImportReport"));
    dialog.setWindowTitle(t.Text("ImportReportTitle", "Import Channels"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *summary = new QLabel(result.ok
            ? t.Text("ImportReportQuestion", "%1 Replace the 16 channels with this import?").arg(result.summary(t))
            : failure,
        &dialog);
    summary->setObjectName(QStringLiteral("lSummary"));
    summary->setWordWrap(true);
    layout->addWidget(summary);
    auto *lines = new QPlainTextEdit(result.reportTexts().join(QLatin1Char('\n')), &dialog);
    lines->setObjectName(QStringLiteral("mReport"));
    lines->setReadOnly(true);
    // The report box is hidden when there are no lines, and the dialog is then 140 high instead of
    // 380.
    lines->setVisible(!result.report.isEmpty());
    layout->addWidget(lines);
    auto *buttons = new QDialogButtonBox(
        result.ok ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Close, &dialog);
    if (result.ok) {
        buttons->button(QDialogButtonBox::Ok)->setText(t.Text("ImportReportOk", "&Ok"));
        buttons->button(QDialogButtonBox::Cancel)->setText(t.Text("ImportReportCancel", "&Cancel"));
    } else {
        buttons->button(QDialogButtonBox::Close)->setText(t.Text("ImportReportClose", "&Close"));
    }
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(560, result.report.isEmpty() ? 140 : 380);
    // The channels change only when the dialog was accepted and the import succeeded; Close on a
    // failure never applies anything.
    if (m_seams.execDialog(dialog) != QDialog::Accepted || !result.ok)
        return;
    ApplyChannelsCsv(m_document.image(), result);
    m_document.recorded(QStringLiteral("ChangeImport"), "import of channels");
}

void FileCommands::exportChannels()
{
    const QString path = chooseCsvFile(true);
    // A path that RefuseDataFileAsOutput rejects ends the command before anything is written.
    if (path.isEmpty() || RefuseDataFileAsOutput(context(), path))
        return;
    QString reason;
    // The CSV is made from the open image and written atomically; a failure shows the path with
    // its localized reason.
    if (!WriteFileAtomically(path, ExportChannelsCsv(m_document.image()), &reason))
        showFileError(m_data.Texts.Text("FileError", "%1: %2")
                          .arg(QDir::toNativeSeparators(path), LocalFileReason(reason, m_data.Texts)));
}

bool FileCommands::fileSave()
{
    // A document with no file name yet, such as after New, is saved through Save As.
    if (m_document.fileName().isEmpty())
        return fileSaveAs();
    const bool written = writeDataFileTo(m_document.fileName());
    emit statusChanged();
    return written;
}

bool FileCommands::fileSaveAs()
{
    const QString path = chooseDataFile(true);
    // A file that was not written is not the image's file: the name stays.
    const bool written = !path.isEmpty() && writeDataFileTo(path);
    // statusChanged is emitted even when nothing was written.
    emit statusChanged();
    return written;
}

bool FileCommands::writeDataFileTo(const QString &path)
{
    // The callback answers save's question about a file changed by another program with Merge,
    // Replace or Cancel.
    const FileResult result = m_document.save(
        path, [this](const QString &file, bool mergeable) { return askAboutChangesElsewhere(file, mergeable); });
    if (!result.ok()) {
        // A Cancelled result, such as a Cancel in that question, shows no error but still returns
        // false.
        if (result.status != FileResult::Cancelled)
            showFileError(DescribeFileResult(result, path, m_data.Texts));
        return false;
    }
    AddRecentFile(m_data.Session, path);
    refreshRecentFiles();
    return true;
}

Document::Conflict FileCommands::askAboutChangesElsewhere(const QString &path, bool mergeable)
{
    const LanguageTexts &t = m_data.Texts;
    const QString name = QDir::toNativeSeparators(path);
    // When the changes cannot be merged, only two answers remain: Yes replaces the file, and No,
    // the default, cancels.
    if (!mergeable)
        return ShowMessage(m_prompter, t,
                   t.Text("FileChangedModel",
                        "%1 was changed by another program and now holds data of another model or band. Replace it "
                        "with what this window holds?")
                       .arg(name),
                   Prompt::YesNoDefaultNo)
                == Prompt::Yes
            ? Document::Conflict::Replace
            : Document::Conflict::Cancel;
    switch (ShowMessage(m_prompter, t,
        t.Text("FileChangedElsewhere",
             "%1 was changed by another program after it was opened or saved here.\n\nYes: keep its changes and add "
             "yours (where both changed the same channel or group of options, yours are kept).\nNo: replace it with "
             "what this window holds; its changes are lost.\nCancel: save nothing now.")
            .arg(name),
        Prompt::YesNoCancel)) {
    // With a mergeable file Yes merges, No replaces, and Cancel or any other answer cancels.
    case Prompt::Yes: return Document::Conflict::Merge;
    case Prompt::No: return Document::Conflict::Replace;
    default: return Document::Conflict::Cancel;
    }
}

// True only when the desktop has an application for mimeType and the seams' showUrl then accepts
// the file URL.
bool FileCommands::showOnDesktop(const QString &path, const QString &mimeType)
{
    // The desktop takes a path even when no program is there to show it:
    // without one the caller gives the user the path to go to.
    return HasDesktopApplication({ mimeType }) && m_seams.showUrl(QUrl::fromLocalFile(path));
}

void FileCommands::openBackupFolder()
{
    const QString folder = Backup::FolderOr(LoadTransferSettings(m_data.Session.AppFolder).backupFolder);
    const QString shown = QDir::toNativeSeparators(folder);
    // mkpath also succeeds for a folder that is already there, so only a folder that cannot be
    // made stops here.
    if (!QDir().mkpath(folder)) {
        showFileError(m_data.Texts.Text("BackupFolderNotMade", "The backup folder %1 cannot be made.").arg(shown));
        return;
    }
    if (!showOnDesktop(folder, QStringLiteral("inode/directory")))
        showFileError(
            m_data.Texts
                .Text("BackupFolderError", "The backup folder %1 could not be shown; open it yourself with this path.")
                .arg(shown));
}

void FileCommands::openProgrammingLog()
{
    const QString path = ProgrammingLog::DefaultPath();
    const QString shown = QDir::toNativeSeparators(path);
    const LanguageTexts &t = m_data.Texts;
    // The log is never made here; a missing file gets a message with the path where the first
    // write will put it.
    if (!QFileInfo::exists(path)) {
        showFileError(t.Text("LogMissing", "There is no programming log yet: the first write to a radio makes it (%1).")
                          .arg(shown));
        return;
    }
    if (!showOnDesktop(path, QStringLiteral("text/csv")))
        showFileError(
            t.Text("LogNotShown", "The programming log %1 could not be shown; open it yourself with this path.")
                .arg(shown));
}

void FileCommands::compareWithFile()
{
    const QString path = chooseDataFile(false);
    if (path.isEmpty())
        return;
    // The file goes into a copy of the working state: what is open stays as it is.
    RadioImage other = m_document.image();
    // A failed read ends the command and the copy is dropped.
    const FileResult result = ReadDataFile(other, path);
    if (!result.ok()) {
        showFileError(DescribeFileResult(result, path, m_data.Texts));
        return;
    }
    const RadioImage &all = m_document.image();
    const LanguageTexts &t = m_data.Texts;
    const DiffNames names = m_data.Names();
    // The open image is the left side and the file's copy the right, compared under the open
    // image's bands; the summary's first line is the file's path.
    const auto diffs
        = DiffMemories(RadioMemoryOf(all.Bytes.data()), RadioMemoryOf(other.Bytes.data()), *all.Bands, names);
    const QString summary = QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path),
        diffs.isEmpty() ? names.sameText : t.Text("CompareCount", "%1 fields differ.").arg(diffs.size()));
    CompareDialog window(
        m_data, diffs, t.Text("CompareOpenData", "Open data"), t.Text("CompareFile", "File"), summary, m_window);
    // The window runs through the seams' execDialog, as the import report does.
    m_seams.execDialog(window);
}

// Printing and preview share PrintConfiguration and differ only in the mode.
void FileCommands::print()
{
    PrintConfiguration(context(), m_window, PrintMode::Print);
}

void FileCommands::printPreview()
{
    PrintConfiguration(context(), m_window, PrintMode::Preview);
}

void FileCommands::exitProgram()
{
    // Nothing is closed here; the receiver of exitRequested decides.
    emit exitRequested();
}
