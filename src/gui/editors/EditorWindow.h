#pragma once
// The calls the main window makes on any editor window, so it need not know
// every window class.

#include <QList>

class QAction;

class EditorWindow
{
public:
    virtual ~EditorWindow();
    // Reloads every control from the image under the loading guard.
    virtual void RefreshFromImage() { }
    // Grid: redisplay one channel row (row = channel number) from the image.
    virtual void FillRow(int /*channel*/) { }
    // Stores what was typed and not yet confirmed, by the rules of Enter, and
    // closes any in-cell box. Every command runs this first.
    virtual void EndEditing() { }
    // Cuts the window off from its own controls: whatever they do from now on
    // (losing the focus as they are hidden or destroyed) reaches no handler.
    // Run before the window goes or the image it shows is replaced.
    void Detach();
    bool Detached() const { return m_detached; }
    // Channel edit form: display the document's selected channel.
    virtual void ShowCurrentChannel() { }
    // The window's own editing commands, enabled as they can run now, for the
    // main window's Edit menu: the grid's copy, paste, clear, insert and moves.
    virtual QList<QAction *> EditCommands() { return {}; }

private:
    bool m_detached = false;
};
