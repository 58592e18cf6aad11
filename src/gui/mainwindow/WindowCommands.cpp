// The editor windows of the MDI area and the Window menu's commands.

#include "gui/mainwindow/WindowCommands.h"
#include "gui/editors/EditorWindow.h"
#include "gui/mainwindow/Commands.h"
#include "gui/mainwindow/MainWindowParts.h"

#include <QAction>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <vector>

namespace
{

QMdiSubWindow *subWindowOf(QWidget *editor)
{
    for (QWidget *w = editor; w; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub;
    return nullptr;
}

} // namespace

WindowCommands::WindowCommands(const EditorContext &context, EditorMaker makeEditor, QMdiArea *mdi)
    : m_context(context)
    , m_makeEditor(std::move(makeEditor))
    , m_mdi(mdi)
{
}

WindowCommands::~WindowCommands()
{
    // Windows closed or replaced but not yet deleted go with the main window's
    // children, when this is gone: their end must not call back.
    for (QObject *child : m_mdi->findChildren<QObject *>())
        disconnect(child, &QObject::destroyed, this, nullptr);
    // Editor windows store what was typed into the document while they are destroyed.
    for (const auto &[tag, editor] : m_editors)
        if (EditorWindow *e = asEditor(editor.data()))
            e->Detach();
    m_editors.clear();
    const auto subs = m_mdi->subWindowList();
    for (QMdiSubWindow *sub : subs)
        delete sub;
}

QWidget *WindowCommands::editorOf(int tag) const
{
    const auto it = m_editors.find(tag);
    return it != m_editors.end() ? it->second.data() : nullptr;
}

void WindowCommands::editorDestroyed(QWidget *editor)
{
    for (auto it = m_editors.begin(); it != m_editors.end();) {
        if (it->second.isNull() || it->second.data() == editor)
            it = m_editors.erase(it);
        else
            ++it;
    }
}

QWidget *WindowCommands::bringUp(int tag)
{
    QWidget *editor = editorOf(tag);
    if (!editor) {
        editor = m_makeEditor(tag, m_context, m_mdi);
        if (!editor)
            return nullptr;
        auto *sub = qobject_cast<QMdiSubWindow *>(editor);
        sub = sub ? (m_mdi->addSubWindow(sub), sub) : m_mdi->addSubWindow(editor);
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
        m_mdi->setActiveSubWindow(sub);
    }
    editor->setFocus();
    return editor;
}

void WindowCommands::showChannelGrid()
{
    bringUp(Cmd::ChannelInfo);
}

void WindowCommands::showCurrentChannel()
{
    if (EditorWindow *edit = asEditor(bringUp(Cmd::ChannelEdit)))
        edit->ShowCurrentChannel();
}

bool WindowCommands::eventFilter(QObject *watched, QEvent *event)
{
    // A window closed by the user keeps what was typed in it, then hears no more.
    if (event->type() == QEvent::Close)
        if (auto *sub = qobject_cast<QMdiSubWindow *>(watched))
            if (EditorWindow *editor = asEditor(sub->widget()); editor && !editor->Detached()) {
                editor->EndEditing();
                editor->Detach();
            }
    return QObject::eventFilter(watched, event);
}

void WindowCommands::endEditing()
{
    // A copy: ending an entry may show a message, during which windows change.
    std::vector<QPointer<QWidget>> open;
    for (const auto &[tag, editor] : m_editors)
        open.push_back(editor);
    for (const QPointer<QWidget> &w : open)
        if (EditorWindow *editor = asEditor(w.data()))
            editor->EndEditing();
}

void WindowCommands::closeEditors()
{
    // The image they showed is gone: nothing they still hold may reach the new one.
    for (const auto &[tag, editor] : m_editors)
        if (EditorWindow *e = asEditor(editor.data()))
            e->Detach();
    const auto subs = m_mdi->subWindowList();
    for (QMdiSubWindow *sub : subs)
        sub->close();
    // The grid goes at once so that the next showChannelGrid builds a new one.
    if (QWidget *grid = editorOf(Cmd::ChannelInfo)) {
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

void WindowCommands::tile(bool horizontally)
{
    QList<QMdiSubWindow *> open;
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (sub->isVisible() && !sub->isMinimized())
            open << sub;
    if (open.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int n = int(open.size());
    for (int i = 0; i < n; ++i) {
        if (horizontally)
            open[i]->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
        else
            open[i]->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
    }
}

void WindowCommands::arrangeIcons()
{
    int x = 0;
    const int bottom = m_mdi->viewport()->height();
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (sub->isMinimized()) {
            sub->move(x, bottom - sub->height());
            x += sub->width();
        }
}

void WindowCommands::cascade()
{
    m_mdi->cascadeSubWindows();
}

void WindowCommands::closeAll()
{
    const auto subs = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        (*it)->close();
}
