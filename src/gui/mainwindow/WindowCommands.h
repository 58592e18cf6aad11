#pragma once
// The editor windows in the main window's MDI area, one per command tag, and
// the Window menu's commands over them. They need nothing of the main window
// but its MDI area and the factory of its editor windows.

#include "gui/support/EditorContext.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

class WindowCommands : public QObject
{
    Q_OBJECT
public:
    // The window of a command tag, or nullptr for a tag that opens none.
    using EditorMaker = std::function<QWidget *(int tag, const EditorContext &context, QWidget *parent)>;

    WindowCommands(const EditorContext &context, EditorMaker makeEditor, QMdiArea *mdi);
    ~WindowCommands() override;

    // The open editor window of a command tag, or nullptr.
    QWidget *editorOf(int tag) const;
    // The window of a tag, made when it is not open, shown and focused;
    // nullptr for a tag without a window.
    QWidget *bringUp(int tag);
    void showChannelGrid();
    // The channel form, brought up at the document's current channel.
    void showCurrentChannel();
    // Stores what was typed and not yet confirmed in every open editor window.
    void endEditing();
    // Closes every editor window; the image they showed is gone.
    void closeEditors();
    // Side by side, each over the whole height (false), or one above the other (true).
    void tile(bool horizontally);
    void arrangeIcons();
    void cascade();
    // Closes every sub-window, the newest first.
    void closeAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void editorDestroyed(QWidget *editor);

    EditorContext m_context;
    EditorMaker m_makeEditor;
    QMdiArea *m_mdi;
    std::map<int, QPointer<QWidget>> m_editors;
};
