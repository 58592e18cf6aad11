#pragma once
// The start the picture programs share: program folder, language index and
// out folder from the command line.

#include "core/session/DataModule.h"
#include "core/session/Settings.h"
#include "core/text/QtTranslations.h"

#include <QDir>

// Loads the settings of the program folder, switches to the language of the
// index and makes the out folder; the out folder, ending with "/".
inline QString SetUpScreens(DataModule &data, const char *languageIndex, const char *outFolder)
{
    data.LoadSettingsAndTexts();
    data.All.LanguageIndex = QString::fromLocal8Bit(languageIndex).toInt();
    QStringList display, files;
    ReadLanguageList(data.All, display, files);
    data.All.LanguageName = files.value(data.All.LanguageIndex);
    data.Texts.LoadTexts(data.All.AppFolder, data.All.LanguageName);
    InstallQtTranslations(data.Texts.QtLocale());
    const QString out = QString::fromLocal8Bit(outFolder) + '/';
    QDir().mkpath(out);
    return out;
}
