/*
 * Each seam falls back to the real Qt call when its function has been left empty.
 */
#include "gui/mainwindow/WindowSeams.h"

#include <QDesktopServices>
#include <QDialog>
#include <QUrl>

int WindowSeams::execDialog(QDialog &dialog) const
{
    return ExecDialog ? ExecDialog(dialog) : dialog.exec();
}

bool WindowSeams::showUrl(const QUrl &url) const
{
    return OpenUrl ? OpenUrl(url) : QDesktopServices::openUrl(url);
}
