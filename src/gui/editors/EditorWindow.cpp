/*
 * Detach cuts an editor window's child controls off from its slots and event filters, once.
 */
#include "gui/editors/EditorWindow.h"

#include <QWidget>

EditorWindow::~EditorWindow() = default;

void EditorWindow::Detach()
{
    // A second call does nothing.
    if (m_detached)
        return;
    m_detached = true;
    auto *self = dynamic_cast<QWidget *>(this);
    if (!self)
        return;
    const auto children = self->findChildren<QObject *>();
    for (QObject *child : children) {
        QObject::disconnect(child, nullptr, self, nullptr);
        child->removeEventFilter(self);
    }
}
