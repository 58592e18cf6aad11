// The main window's file commands: new, open, save, recent files, channel import and export.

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
#include "core/text/PromptCaption.h"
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
#include <QDateTime>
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

bool MainWindow::querySave()
{
    if (!m_document.isModified())
        return true;
    const LanguageTexts &t = m_data.Texts;
    switch (m_prompter->ShowPrompt(t.Confirmation, t.SaveProgram, Prompt::YesNoCancel)) {
    case Prompt::Yes: return FileSave();
    case Prompt::No: return true;
    default: return false; // Cancel (or Escape): the command does not go on
    }
}

void MainWindow::loadNewImage()
{
    LoadDefaults(m_document.image());
    m_document.replaced(QString());
}

void MainWindow::FileNew()
{
    if (!querySave())
        return;
    loadNewImage();
}

void MainWindow::showFileError(const QString &text)
{
    ShowMessage(*m_prompter, m_data.Texts, text, Prompt::Error);
}

QString MainWindow::chooseDataFile(bool forSave)
{
    if (ChooseFile)
        return ChooseFile(forSave);
    return runFileDialog(
        forSave ? "sdSave" : "odOpen", forSave, m_data.Texts.Text("DataFileFilter", DataFile::Filter), "dat");
}

QString MainWindow::runFileDialog(const char *name, bool forSave, const QString &filter, const char *suffix)
{
    QFileDialog dialog(this);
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

void MainWindow::FileOpen()
{
    if (!querySave())
        return;
    const QString path = chooseDataFile(false);
    if (path.isEmpty())
        return;
    loadDataFile(path);
}

bool MainWindow::OpenDataFile(const QString &path, bool askSave)
{
    EndAllEditing();
    RecordHistory();
    if (askSave && !querySave())
        return false;
    return loadDataFile(path);
}

bool MainWindow::loadDataFile(const QString &path)
{
    const FileResult result = m_document.load(path);
    if (result.ok()) {
        AddRecentFile(m_data.Session, path);
        refreshRecentFiles();
    } else {
        // Nothing was read: the image stays, and so does the file it belongs to.
        showFileError(DescribeFileResult(result, path, m_data.Texts));
    }
    RefreshStatus();
    return result.ok();
}

void MainWindow::refreshRecentFiles()
{
    const QStringList &files = m_data.Session.RecentFiles;
    for (int i = 0; i < m_recent.size(); ++i) {
        QAction *a = m_recent[i];
        a->setVisible(i < files.size());
        if (i < files.size()) {
            QString name = QFileInfo(files[i]).fileName();
            name.replace(QLatin1Char('&'), QLatin1String("&&"));
            a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
            a->setStatusTip(QDir::toNativeSeparators(files[i]));
            a->setToolTip(a->statusTip());
        }
    }
    if (auto *sep = findChild<QAction *>(QStringLiteral("nRecentSep")))
        sep->setVisible(!files.isEmpty());
}

void MainWindow::openRecent(int index)
{
    EndAllEditing();
    RecordHistory();
    const QString path = m_data.Session.RecentFiles.value(index);
    if (path.isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        showFileError(
            m_data.Texts.Text("RecentMissing", "%1 is no longer there; it is taken off the list of recent files.")
                .arg(QDir::toNativeSeparators(path)));
        RemoveRecentFile(m_data.Session, path);
        refreshRecentFiles();
        return;
    }
    if (querySave())
        loadDataFile(path);
}

QString MainWindow::chooseCsvFile(bool forSave)
{
    if (ChooseCsv)
        return ChooseCsv(forSave);
    return runFileDialog(forSave ? "sdCsv" : "odCsv", forSave, m_data.Texts.Text("CsvFilter", "CSV (*.csv)"), "csv");
}

void MainWindow::ImportChannels()
{
    const LanguageTexts &t = m_data.Texts;
    const QString path = chooseCsvFile(false);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QString reason;
    if (!ReadRegularFile(path, FileKind::Csv, &bytes, &reason)) {
        showFileError(t.Text("FileError", "%1: %2").arg(QDir::toNativeSeparators(path), LocalFileReason(reason, t)));
        return;
    }
    const CsvImportResult result = ImportChannelsCsv(bytes, m_document.image(), t);
    const QString failure = t.Text("FileError", "%1: %2").arg(QDir::toNativeSeparators(path), result.error);
    if (!result.ok && result.report.isEmpty()) {
        showFileError(failure);
        return;
    }
    // The report comes before anything changes; Cancel leaves the channels as
    // they are. An import that fits nothing shows why, with Close alone.
    QDialog dialog(this);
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
    if (execDialog(dialog) != QDialog::Accepted || !result.ok)
        return;
    ApplyChannelsCsv(m_document.image(), result);
    m_document.recorded(QStringLiteral("ChangeImport"), "import of channels");
}

void MainWindow::ExportChannels()
{
    const QString path = chooseCsvFile(true);
    if (path.isEmpty() || RefuseDataFileAsOutput(context(), path))
        return;
    QString reason;
    if (!WriteFileAtomically(path, ExportChannelsCsv(m_document.image()), &reason))
        showFileError(m_data.Texts.Text("FileError", "%1: %2")
                          .arg(QDir::toNativeSeparators(path), LocalFileReason(reason, m_data.Texts)));
}

bool MainWindow::FileSave()
{
    if (m_document.fileName().isEmpty())
        return FileSaveAs();
    const bool written = writeDataFileTo(m_document.fileName());
    RefreshStatus();
    return written;
}

bool MainWindow::FileSaveAs()
{
    const QString path = chooseDataFile(true);
    // A file that was not written is not the image's file: the name stays.
    const bool written = !path.isEmpty() && writeDataFileTo(path);
    RefreshStatus();
    return written;
}

bool MainWindow::writeDataFileTo(const QString &path)
{
    const FileResult result = m_document.save(
        path, [this](const QString &file, bool mergeable) { return askAboutChangesElsewhere(file, mergeable); });
    if (!result.ok()) {
        if (result.status != FileResult::Cancelled)
            showFileError(DescribeFileResult(result, path, m_data.Texts));
        return false;
    }
    AddRecentFile(m_data.Session, path);
    refreshRecentFiles();
    return true;
}

Document::Conflict MainWindow::askAboutChangesElsewhere(const QString &path, bool mergeable)
{
    const LanguageTexts &t = m_data.Texts;
    const QString name = QDir::toNativeSeparators(path);
    if (!mergeable)
        return ShowMessage(*m_prompter, t,
                   t.Text("FileChangedModel",
                        "%1 was changed by another program and now holds data of another model or band. Replace it "
                        "with what this window holds?")
                       .arg(name),
                   Prompt::YesNoDefaultNo)
                == Prompt::Yes
            ? Document::Conflict::Replace
            : Document::Conflict::Cancel;
    switch (ShowMessage(*m_prompter, t,
        t.Text("FileChangedElsewhere",
             "%1 was changed by another program after it was opened or saved here.\n\nYes: keep its changes and add "
             "yours (where both changed the same channel or group of options, yours are kept).\nNo: replace it with "
             "what this window holds; its changes are lost.\nCancel: save nothing now.")
            .arg(name),
        Prompt::YesNoCancel)) {
    case Prompt::Yes: return Document::Conflict::Merge;
    case Prompt::No: return Document::Conflict::Replace;
    default: return Document::Conflict::Cancel;
    }
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile() && url.toLocalFile().endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) {
            event->acceptProposedAction();
            return;
        }
}

void MainWindow::dropEvent(QDropEvent *event)
{
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile() && url.toLocalFile().endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) {
            event->acceptProposedAction();
            // After the drop has ended: the save question must not run inside it.
            QTimer::singleShot(0, this, [this, path = url.toLocalFile()] { OpenDataFile(path); });
            return;
        }
}
