#pragma once
// What the main window's source files share: the editor interface of a
// window, the tree items' command tags and the date of the status bar.

#include "gui/editors/EditorWindow.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QWidget>

constexpr int StateRole = Qt::UserRole; // a tree item's state index = its command tag

inline EditorWindow *asEditor(QWidget *w)
{
    return w ? dynamic_cast<EditorWindow *>(w) : nullptr;
}

// "yyyy/MM/dd" with the system's date separator in place of "/".
inline QString dateText(const QDate &date)
{
    QChar separator = QLatin1Char('/');
    for (const QChar c : QLocale::system().dateFormat(QLocale::ShortFormat))
        if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            separator = c;
            break;
        }
    return date.toString(QStringLiteral("yyyy/MM/dd")).replace(QLatin1Char('/'), separator);
}
