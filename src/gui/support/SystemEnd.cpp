#include "gui/support/SystemEnd.h"
#include "core/link/Interruption.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

void EndWindowsBySystem()
{
    // Dialogs first, the innermost (the last opened) first: each may end a
    // modal loop the one below it waits in.
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (dynamic_cast<EndsWithSystem *>(w))
            windows.prepend(w);
    for (const QPointer<QWidget> &w : windows)
        if (w)
            dynamic_cast<EndsWithSystem *>(w.data())->endBySystem();
}

std::unique_ptr<Interruption> CatchSystemEnd(std::function<void(int signal)> then)
{
    return std::make_unique<Interruption>([then = std::move(then)](int signal) {
        EndWindowsBySystem();
        then(signal);
    });
}
