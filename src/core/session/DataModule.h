#pragma once
// The four objects the program lives on, created and filled in start-up order.

#include "core/image/WorkingState.h"
#include "core/models/Catalogue.h"
#include "core/session/Settings.h"
#include "core/text/Language.h"

// Band list, catalogue, working state and message texts, one each for the
// whole run. The GUI holds one; the command-line tool and tests make their own.
class DataModule
{
public:
    // appFolder ends with a path delimiter; settings and texts come from there.
    explicit DataModule(const QString &appFolder);

    TFrqList Bands;
    TMacList Models;
    TALL All;
    TLanguage Texts;

    // Reads the settings and loads the texts of the chosen language.
    void LoadSettingsAndTexts();
    // Loads the texts of languageName (the chosen one, or one a command names).
    void LoadTexts(const QString &languageName);
    // The settings and language files that were there but could not be used
    // at the last loads (path empty: none).
    Settings::Problem SettingsProblem, LanguageProblem;
    // The warning for each of them, in the current language (empty: none).
    QString SettingsWarning() const;
    QString LanguageWarning() const;
    // The start-up binding: the UHF model with its default band and its edges.
    void BindStartModel();
};
