#pragma once
// What the editor windows need from the main window, as a small interface so
// that the windows can be tested without it.

#include "core/document/Document.h"

#include <QString>

class DataModule;
class TPrompter;
class QWidget;

class EditorHost
{
public:
    virtual ~EditorHost();
    virtual DataModule &Data() = 0;
    virtual TPrompter &Prompter() = 0;
    // An editor (source) changed the image: the document takes it as an edit
    // and the other windows show it.
    virtual void NotifyImageChanged(Document::Change what, const QObject *source) = 0;
    // What SelectChannelNode does beside selecting the tree item.
    enum NodeSelection : int { TreeOnly = 0, AndReloadForm = 2 };
    // Selects the tree item of CurrentChannel.
    virtual void SelectChannelNode(NodeSelection how) = 0;
    // An editor window is being destroyed: forget the reference to it.
    virtual void EditorDestroyed(QWidget *editor) = 0;
    // The open editor window of a command tag (10 to 16), or nullptr.
    virtual QWidget *FindEditor(int tag) = 0;
    // The data file the image was opened from or saved to; empty when none.
    // Nothing the program writes may land on it but a save.
    virtual QString DataFileName() const { return QString(); }
};

// True, after telling the user, when path is the open data file: an export
// or a printout there would destroy the data. Nothing has been written then.
bool RefuseDataFileAsOutput(EditorHost &host, const QString &path);
