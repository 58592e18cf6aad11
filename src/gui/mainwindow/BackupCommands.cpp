// The main window's backup and comparison commands.

#include "core/image/DataFile.h"
#include "core/image/ImageDiff.h"
#include "core/link/Backup.h"
#include "core/session/DataModule.h"
#include "core/session/Settings.h"
#include "gui/dialogs/CompareDialog.h"
#include "gui/dialogs/HelpWindow.h"
#include "gui/mainwindow/MainWindow.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

void MainWindow::OpenBackupFolder()
{
    const QString folder = Backup::FolderOr(LoadTransferSettings(m_data.All.AppFolder).backupFolder);
    const auto opener = OpenUrl ? OpenUrl : [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    const QString shown = QDir::toNativeSeparators(folder);
    if (!QDir().mkpath(folder)) {
        showFileError(m_data.Texts.Text("BackupFolderNotMade", "The backup folder %1 cannot be made.").arg(shown));
        return;
    }
    // The desktop takes a folder even when no program is there to show it:
    // without a file manager the user gets the path to go to.
    if (!HasDesktopApplication({ QStringLiteral("inode/directory") }) || !opener(QUrl::fromLocalFile(folder)))
        showFileError(
            m_data.Texts
                .Text("BackupFolderError", "The backup folder %1 could not be shown; open it yourself with this path.")
                .arg(shown));
}

void MainWindow::CompareWithFile()
{
    const QString path = chooseDataFile(false);
    if (path.isEmpty())
        return;
    // The file goes into a copy of the working state: what is open stays as it is.
    TALL other = m_data.All;
    const FileResult result = ReadDataFile(other, path);
    if (!result.ok()) {
        showFileError(DescribeFileResult(result, path, m_data.Texts));
        return;
    }
    const TALL &all = m_data.All;
    const TLanguage &t = m_data.Texts;
    const DiffNames names = DiffNames::Load(all.AppFolder, all.LanguageIndex > 0 ? all.LanguageName : QString(), t);
    const auto diffs
        = DiffMemories(RadioMemoryOf(all.RadioImage.data()), RadioMemoryOf(other.RadioImage.data()), *all.Bands, names);
    const QString summary = QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path),
        diffs.isEmpty() ? names.sameText : t.Text("CompareCount", "%1 fields differ.").arg(diffs.size()));
    CompareDialog window(
        m_data, diffs, t.Text("CompareOpenData", "Open data"), t.Text("CompareFile", "File"), summary, this);
    execDialog(window);
}
