#pragma once
// The start the picture programs share: program folder, language index and
// out folder from the command line.

#include "core/session/DataModule.h"
#include "core/session/Settings.h"
#include "core/text/QtTranslations.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWidget>

// Loads the settings of the program folder, switches to the language of the
// index and makes the out folder; the out folder, ending with "/".
inline QString SetUpScreens(ImageModule &data, const char *languageIndex, const char *outFolder)
{
    data.LoadSettingsAndTexts();
    data.Session.LanguageIndex = QString::fromLocal8Bit(languageIndex).toInt();
    QStringList display, files;
    ReadLanguageList(data.Session, display, files);
    data.Session.LanguageName = files.value(data.Session.LanguageIndex);
    data.Texts.LoadTexts(data.Session.AppFolder, data.Session.LanguageName);
    InstallQtTranslations(data.Texts.QtLocale());
    const QString out = QString::fromLocal8Bit(outFolder) + '/';
    QDir().mkpath(out);
    return out;
}

// Lets the windows draw (and timers run) for a while.
inline void SettleScreen(int ms = 50)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The window as it looks once it has drawn, in a PNG file.
inline void SavePicture(QWidget *w, const QString &file)
{
    SettleScreen();
    w->grab().save(file);
}
