#pragma once
// The Setup and Help menus' commands: the model, the port, the language, the
// help and the about box, and the warnings of the start. A new language tells
// the main window through languageChanged, so that it shows its texts anew;
// the port dialog through statusChanged, so that its status bar does.

#include "gui/mainwindow/Commands.h"

#include <QObject>
#include <QPointer>
#include <QString>

class DataModule;
class Document;
class FileCommands;
class HelpWindow;
class Prompter;
class QWidget;
struct EditorContext;
struct WindowSeams;

class SetupCommands : public QObject
{
    Q_OBJECT
public:
    // window: the main window, parent of the dialogs and translated with them;
    // files: the save question and the new image of a model change;
    // runDialog: the port dialog.
    SetupCommands(const EditorContext &context, const WindowSeams &seams, QWidget *window, FileCommands &files,
        Commands::DialogRunner runDialog);

    void changeModel();
    // The model change once the dialog is confirmed with a band text.
    void applyModelChoice(const QString &bandText);
    void communicationPort();
    void changeLanguage();
    // The settings or language file that could not be used at start, in one box.
    void showStartWarnings();
    void showAbout();
    // The help, at a section of the manual (an anchor) when given; over a
    // modal dialog when given, so that it takes input while the dialog is open.
    void openHelp(const QString &section, QWidget *over);

signals:
    // The language's texts are loaded and the main window's widgets translated;
    // the window shows its own texts and its editor windows anew.
    void languageChanged();
    // The port dialog has closed: the status bar shows the port anew.
    void statusChanged();

private:
    Document &m_document;
    DataModule &m_data;
    Prompter &m_prompter;
    const WindowSeams &m_seams;
    QWidget *m_window;
    FileCommands &m_files;
    Commands::DialogRunner m_runDialog;
    QPointer<HelpWindow> m_help; // the help window, once opened
};
