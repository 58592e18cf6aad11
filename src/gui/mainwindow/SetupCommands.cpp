// The Setup and Help menus' commands.

#include "gui/mainwindow/SetupCommands.h"
#include "core/document/Document.h"
#include "core/image/ModelBinding.h"
#include "core/session/DataModule.h"
#include "core/session/Settings.h"
#include "core/text/PromptCaption.h"
#include "gui/dialogs/AboutBox.h"
#include "gui/dialogs/HelpWindow.h"
#include "gui/dialogs/LanguageDialog.h"
#include "gui/dialogs/ModelDialog.h"
#include "gui/mainwindow/FileCommands.h"
#include "gui/mainwindow/WindowSeams.h"
#include "gui/support/EditorContext.h"
#include "gui/support/TranslateForm.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

SetupCommands::SetupCommands(const EditorContext &context, const WindowSeams &seams, QWidget *window,
    FileCommands &files, Commands::DialogRunner runDialog)
    : m_document(context.document)
    , m_data(context.data)
    , m_prompter(context.prompter)
    , m_seams(seams)
    , m_window(window)
    , m_files(files)
    , m_runDialog(std::move(runDialog))
{
}

void SetupCommands::changeModel()
{
    ModelDialog dialog(m_document.image(), m_data.Session, m_window);
    m_seams.execDialog(dialog);
    if (dialog.Confirmed)
        applyModelChoice(dialog.BandText());
}

void SetupCommands::applyModelChoice(const QString &bandText)
{
    RadioImage &all = m_document.image();
    const LanguageTexts &t = m_data.Texts;
    if (m_document.isModified()
        && m_prompter.ShowPrompt(t.Confirmation, t.ClearData, Prompt::YesNoDefaultNo) != Prompt::Yes)
        return;
    // The old image is saved under its own model before the new one is bound.
    if (!m_files.querySave())
        return;
    BindBandText(all, bandText); // the dialog offers only the bands of the models
    m_files.loadNewImage();
}

void SetupCommands::communicationPort()
{
    m_runDialog(Cmd::Port);
    emit statusChanged();
}

void SetupCommands::changeLanguage()
{
    SessionSettings &session = m_data.Session;
    LanguageDialog dialog(session, m_window);
    m_seams.execDialog(dialog);
    if (!dialog.LanguageChanged)
        return;
    m_data.LoadTexts(session.LanguageName);
    TranslateForm(m_window, session.AppFolder, session.LanguageName, true);
    emit languageChanged();
    if (m_help && m_help->isVisible())
        m_help->LoadManual(HtmlHelpPath(session));
    // The image is unchanged, so unsaved changes stay unsaved.
    if (const QString warning = m_data.LanguageWarning(); !warning.isEmpty())
        ShowMessage(m_prompter, m_data.Texts, warning, Prompt::Warning);
}

void SetupCommands::showStartWarnings()
{
    const QStringList warnings = QStringList { m_data.SettingsWarning(), m_data.LanguageWarning() };
    const QString text = warnings.filter(QRegularExpression(QStringLiteral("."))).join(QStringLiteral("\n\n"));
    if (!text.isEmpty())
        ShowMessage(m_prompter, m_data.Texts, text, Prompt::Warning);
}

void SetupCommands::showAbout()
{
    AboutBox about(m_data.Session, m_window);
    m_seams.execDialog(about);
}

void SetupCommands::openHelp(const QString &section, QWidget *over)
{
    const SessionSettings &session = m_data.Session;
    const bool viewer = m_seams.CompiledHelpViewer ? m_seams.CompiledHelpViewer() : HasCompiledHelpViewer();
    if (OpenCompiledHelp(session, viewer, [this](const QUrl &url) { return m_seams.showUrl(url); }))
        return;
    // No browser needed: the manual shows in the program's own window, one for the run.
    const QString manual = HtmlHelpPath(session);
    if (!m_help)
        m_help = new HelpWindow(session, m_window);
    // A modal dialog blocks every window but its own: the help window belongs
    // to the dialog while it is open, and comes back to the main window after.
    QWidget *owner = over ? over : m_window;
    if (m_help->parentWidget() != owner) {
        m_help->setParent(owner, m_help->windowFlags());
        if (auto *dialog = qobject_cast<QDialog *>(over))
            connect(
                dialog, &QDialog::finished, m_help,
                [this] {
                    const bool shown = m_help->isVisible();
                    m_help->setParent(m_window, m_help->windowFlags());
                    m_help->setVisible(shown);
                },
                Qt::SingleShotConnection);
    }
    if (!m_help->LoadManual(manual)) {
        ShowMessage(m_prompter, m_data.Texts,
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
