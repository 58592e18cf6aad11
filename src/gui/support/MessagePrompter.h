#pragma once
// The program's message box: ShowPrompt as the user sees it.

#include "core/text/Language.h"

class QWidget;

// Shows a modal message box over the given window: kind 1 with OK and the
// information icon, kind 2 with Yes and No and the question icon (kind 3:
// the same with No as the default button; kind 4: with Cancel as well, which
// Escape answers). The text can be selected.
class MessageBoxPrompter : public Prompter
{
public:
    explicit MessageBoxPrompter(QWidget *parent = nullptr)
        : m_parent(parent)
    {
    }
    int ShowPrompt(const QString &caption, const QString &text, int kind) override;

private:
    QWidget *m_parent;
};
