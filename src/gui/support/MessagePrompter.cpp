#include "gui/support/MessagePrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace
{

// The box takes the keyboard while it is open; afterwards the window and
// the field or cell the user was in get it back, so arrows and typing work
// at once instead of after a click.
class FocusKeeper
{
public:
    FocusKeeper()
        : m_focus(QApplication::focusWidget())
        , m_window(QApplication::activeWindow())
    {
    }
    ~FocusKeeper()
    {
        if (m_window && m_window->isVisible()) {
            m_window->activateWindow();
            QApplication::setActiveWindow(m_window);
        }
        if (m_focus && m_focus->isVisible() && m_focus->isEnabled())
            m_focus->setFocus(Qt::OtherFocusReason);
    }

private:
    QPointer<QWidget> m_focus;
    QPointer<QWidget> m_window;
};

} // namespace

int TMessageBoxPrompter::ShowPrompt(const QString &caption, const QString &text, int kind)
{
    FocusKeeper keeper;
    if (Prompt::IsQuestion(kind)) {
        const auto answer = QMessageBox::question(m_parent, caption, text, QMessageBox::Yes | QMessageBox::No,
            kind == Prompt::YesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
        return answer == QMessageBox::Yes ? Prompt::Yes : Prompt::No;
    }
    QMessageBox::information(m_parent, caption, text, QMessageBox::Ok);
    return Prompt::Ok;
}
