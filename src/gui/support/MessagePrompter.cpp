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

int MessageBoxPrompter::ShowPrompt(const QString &caption, const QString &text, int kind)
{
    FocusKeeper keeper;
    QMessageBox box(m_parent);
    box.setWindowTitle(caption);
    box.setText(text);
    // A path or an error in a message can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (!Prompt::IsQuestion(kind)) {
        box.setIcon(kind == Prompt::Error ? QMessageBox::Critical
                : kind == Prompt::Warning ? QMessageBox::Warning
                                          : QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return Prompt::Ok;
    }
    box.setIcon(QMessageBox::Question);
    if (kind == Prompt::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    }
    box.setDefaultButton(kind == Prompt::YesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes: return Prompt::Yes;
    case QMessageBox::No: return Prompt::No;
    default: return kind == Prompt::YesNoCancel ? Prompt::Cancel : Prompt::No;
    }
}
