#pragma once
// Qt's own texts (message box buttons, file, print and preview dialogs) in
// the language the language file names.

#include <QString>

// Replaces the Qt translations installed by an earlier call with those of
// locale (for example "zh_CN"); an empty locale or one without translations
// leaves Qt's English. Returns true when a translation was installed.
bool InstallQtTranslations(const QString &locale);
