// The main window's backup, programming-log and comparison commands.

#include "core/fleet/ProgrammingLog.h"
#include "core/image/DataFile.h"
#include "core/image/ImageDiff.h"
#include "core/link/Backup.h"
#include "core/session/DataModule.h"
#include "core/session/Settings.h"
#include "gui/dialogs/CompareDialog.h"
#include "gui/dialogs/HelpWindow.h"
#include "gui/dialogs/TransferDialogs.h"
#include "gui/mainwindow/MainWindow.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

// True only when the desktop names an application for mimeType and the opener then accepts the
// file URL; because of &&, the opener is never called when there is no such application.
bool MainWindow::showOnDesktop(const QString &path, const QString &mimeType)
{
    // OpenUrl, when set, is used in place of QDesktopServices::openUrl, so whatever opens the URL
    // can be swapped without touching the desktop.
    const auto opener = OpenUrl ? OpenUrl : [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    // The desktop takes a path even when no program is there to show it:
    // without one the caller gives the user the path to go to.
    return HasDesktopApplication({ mimeType }) && opener(QUrl::fromLocalFile(path));
}

void MainWindow::OpenBackupFolder()
{
    // The folder is the backup folder of the transfer settings kept in the session's application
    // folder, passed through Backup::FolderOr.
    const QString folder = Backup::FolderOr(LoadTransferSettings(m_data.Session.AppFolder).backupFolder);
    const QString shown = QDir::toNativeSeparators(folder);
    // mkpath also makes missing parent folders and succeeds when the folder is already there; when
    // it fails, the desktop is never asked.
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

void MainWindow::OpenProgrammingLog()
{
    const QString path = ProgrammingLog::DefaultPath();
    const QString shown = QDir::toNativeSeparators(path);
    const LanguageTexts &t = m_data.Texts;
    // The log is never made here: a missing file only gets a message naming the path where it will
    // appear.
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

void MainWindow::CompareWithFile()
{
    const QString path = chooseDataFile(false);
    if (path.isEmpty())
        return;
    // The file goes into a copy of the working state: what is open stays as it is.
    RadioImage other = m_document.image();
    // A read that fails leaves the copy to be dropped on return, and no comparison is shown.
    const FileResult result = ReadDataFile(other, path);
    if (!result.ok()) {
        showFileError(DescribeFileResult(result, path, m_data.Texts));
        return;
    }
    const RadioImage &all = m_document.image();
    const LanguageTexts &t = m_data.Texts;
    const DiffNames names = m_data.Names();
    const auto diffs
        = DiffMemories(RadioMemoryOf(all.Bytes.data()), RadioMemoryOf(other.Bytes.data()), *all.Bands, names);
    // The summary is two lines, the file's path and then either the same-text or the count; with 3
    // differences the second line reads "3 fields differ."
    const QString summary = QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path),
        diffs.isEmpty() ? names.sameText : t.Text("CompareCount", "%1 fields differ.").arg(diffs.size()));
    CompareDialog window(
        m_data, diffs, t.Text("CompareOpenData", "Open data"), t.Text("CompareFile", "File"), summary, this);
    execDialog(window);
}
