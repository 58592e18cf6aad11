#pragma once
// What the program lives on beside its images, created and filled in start-up order.

#include "core/image/ImageDiff.h"
#include "core/image/RadioImage.h"
#include "core/models/Catalogue.h"
#include "core/session/Settings.h"
#include "core/text/Language.h"

// Band list, catalogue, settings and message texts, one each for the whole
// run. The GUI holds one; the command-line tool and tests make their own. The
// images are apart: the window's document owns its own, a tool verb or a
// fleet port makes one with StartImage().
class DataModule
{
public:
    // appFolder ends with a path delimiter; settings and texts come from there.
    explicit DataModule(const QString &appFolder);

    BandList Bands;
    ModelCatalogue Models;
    SessionSettings Session;
    LanguageTexts Texts;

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
    // The language file whose window captions name controls and fields;
    // empty for the built-in language (index 0), English whatever its name.
    QString WindowLanguageFile() const;
    // Field and control names in the language chosen now.
    DiffNames Names() const;
    // An image with the start-up binding: the UHF model with its default
    // band and its edges (the bytes are all zero).
    RadioImage StartImage() const;
};

// A data module with one image of its own, bound like the program's at
// start-up: the tool's verbs, the virtual radio and the tests work on one
// image at a time, with no window's document around it.
struct ImageModule : DataModule {
    explicit ImageModule(const QString &appFolder)
        : DataModule(appFolder)
        , Image(StartImage())
    {
    }
    RadioImage Image;
};
