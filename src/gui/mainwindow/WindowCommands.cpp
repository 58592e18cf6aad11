// The main window's window commands: the editor windows, the language, help and about.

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
#include <QRegularExpression>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

QWidget *MainWindow::FindEditor(int tag)
{
    const auto it = m_editors.find(tag);
    return it != m_editors.end() ? it->second.data() : nullptr;
}

void MainWindow::editorDestroyed(QWidget *editor)
{
    for (auto it = m_editors.begin(); it != m_editors.end();) {
        if (it->second.isNull() || it->second.data() == editor)
            it = m_editors.erase(it);
        else
            ++it;
    }
}

QMdiSubWindow *MainWindow::subWindowOf(QWidget *editor) const
{
    for (QWidget *w = editor; w; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub;
    return nullptr;
}

QWidget *MainWindow::bringUp(int tag)
{
    QWidget *editor = FindEditor(tag);
    if (!editor) {
        editor = MakeEditor ? MakeEditor(tag, context(), Mdi) : CreateEditor(tag, context(), Mdi);
        if (!editor)
            return nullptr;
        auto *sub = qobject_cast<QMdiSubWindow *>(editor);
        sub = sub ? (Mdi->addSubWindow(sub), sub) : Mdi->addSubWindow(editor);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->installEventFilter(this); // its close ends the editing first
        // Ctrl+W of the frame's menu would shadow Write To Radio: desktop MDI
        // programs close a document window with Ctrl+F4.
        for (QAction *a : sub->systemMenu()->actions())
            if (a->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+W"))))
                a->setShortcut(QKeySequence(QStringLiteral("Ctrl+F4")));
        m_editors[tag] = editor;
        connect(editor, &QObject::destroyed, this, [this, editor] { editorDestroyed(editor); });
    }
    if (QMdiSubWindow *sub = subWindowOf(editor)) {
        sub->show();
        if (sub->isMinimized())
            sub->showNormal();
        Mdi->setActiveSubWindow(sub);
    }
    editor->setFocus();
    return editor;
}

void MainWindow::ShowChannelInformation()
{
    bringUp(Cmd::ChannelInfo);
}

void MainWindow::EndAllEditing()
{
    // A copy: ending an entry may show a message, during which windows change.
    std::vector<QPointer<QWidget>> open;
    for (const auto &[tag, editor] : m_editors)
        open.push_back(editor);
    for (const QPointer<QWidget> &w : open)
        if (EditorWindow *editor = asEditor(w.data()))
            editor->EndEditing();
}

void MainWindow::CloseEditorWindows()
{
    // The image they showed is gone: nothing they still hold may reach the new one.
    for (const auto &[tag, editor] : m_editors)
        if (EditorWindow *e = asEditor(editor.data()))
            e->Detach();
    const auto subs = Mdi->subWindowList();
    for (QMdiSubWindow *sub : subs)
        sub->close();
    // The grid goes at once so that the next ShowChannelInformation builds a new one.
    if (QWidget *grid = FindEditor(Cmd::ChannelInfo)) {
        QMdiSubWindow *sub = subWindowOf(grid);
        m_editors.erase(Cmd::ChannelInfo);
        delete (sub ? static_cast<QWidget *>(sub) : grid);
    }
    // Closed windows are on their way out; no command may find them again.
    for (auto it = m_editors.begin(); it != m_editors.end();) {
        QMdiSubWindow *sub = subWindowOf(it->second.data());
        if (!it->second || !sub || !sub->isVisible())
            it = m_editors.erase(it);
        else
            ++it;
    }
}

void MainWindow::ChangeLanguage()
{
    SessionSettings &session = m_data.Session;
    LanguageDialog dialog(session, this);
    execDialog(dialog);
    if (!dialog.LanguageChanged)
        return;
    m_data.LoadTexts(session.LanguageName);
    TranslateForm(this, session.AppFolder, session.LanguageName, true);
    RefreshStatus();
    CloseEditorWindows();
    RefreshTreeTexts();
    ShowChannelInformation();
    refreshUndoActions();
    if (m_help && m_help->isVisible())
        m_help->LoadManual(HtmlHelpPath(session));
    // The image is unchanged, so unsaved changes stay unsaved.
    if (const QString warning = m_data.LanguageWarning(); !warning.isEmpty())
        ShowMessage(*m_prompter, m_data.Texts, warning, Prompt::Warning);
}

void MainWindow::ShowStartWarnings()
{
    const QStringList warnings = QStringList { m_data.SettingsWarning(), m_data.LanguageWarning() };
    const QString text = warnings.filter(QRegularExpression(QStringLiteral("."))).join(QStringLiteral("\n\n"));
    if (!text.isEmpty())
        ShowMessage(*m_prompter, m_data.Texts, text, Prompt::Warning);
}

void MainWindow::showAbout()
{
    AboutBox about(m_data.Session, this);
    execDialog(about);
}

void MainWindow::OpenHelp(const QString &section, QWidget *over)
{
    const SessionSettings &session = m_data.Session;
    const bool viewer = CompiledHelpViewer ? CompiledHelpViewer() : HasCompiledHelpViewer();
    const auto opener = OpenUrl ? OpenUrl : [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    if (OpenCompiledHelp(session, viewer, opener))
        return;
    // No browser needed: the manual shows in the program's own window, one for the run.
    const QString manual = HtmlHelpPath(session);
    if (!m_help)
        m_help = new HelpWindow(session, this);
    // A modal dialog blocks every window but its own: the help window belongs
    // to the dialog while it is open, and comes back to the main window after.
    QWidget *owner = over ? over : this;
    if (m_help->parentWidget() != owner) {
        m_help->setParent(owner, m_help->windowFlags());
        if (auto *dialog = qobject_cast<QDialog *>(over))
            connect(
                dialog, &QDialog::finished, m_help,
                [this] {
                    const bool shown = m_help->isVisible();
                    m_help->setParent(this, m_help->windowFlags());
                    m_help->setVisible(shown);
                },
                Qt::SingleShotConnection);
    }
    if (!m_help->LoadManual(manual)) {
        ShowMessage(*m_prompter, m_data.Texts,
            m_data.Texts.Text("HelpMissing", "The help file %1 is missing: reinstall the program.")
                .arg(QDir::toNativeSeparators(manual)),
            Prompt::Error);
        return;
    }
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
    m_help->ShowSection(section);
}
