/*
 * Shows prompts as Qt message boxes: question kinds get Yes and No, with Yes as the default unless
 * the kind is YesNoDefaultNo; any other kind shows an information box and returns Ok.
 */
#include "app/MessagePrompter.h"

#include <QMessageBox>

int TMessageBoxPrompter::ShowPrompt(const QString &caption, const QString &text, int kind)
{
    if (Prompt::IsQuestion(kind)) {
        const auto answer = QMessageBox::question(m_parent, caption, text, QMessageBox::Yes | QMessageBox::No,
            kind == Prompt::YesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
        return answer == QMessageBox::Yes ? Prompt::Yes : Prompt::No;
    }
    QMessageBox::information(m_parent, caption, text, QMessageBox::Ok);
    return Prompt::Ok;
}
