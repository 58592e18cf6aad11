/*
 * Sets up the shared data: the constructor fills the band list and the model catalogue, and later
 * calls load the settings and texts and bind the first model.
 */
#include "app/DataModule.h"
#include "i18n/QtTranslations.h"
#include "i18n/Settings.h"

DataModule::DataModule(const QString &appFolder)
    : All(Models, Bands)
{
    All.AppFolder = appFolder;
    BuildBandList(Bands);
    BuildCatalogue(All, Models);
}

void DataModule::LoadSettingsAndTexts()
{
    LoadSettings(All);
    Texts.LoadTexts(All.AppFolder, All.LanguageName);
    InstallQtTranslations(Texts.QtLocale());
}

void DataModule::BindStartModel()
{
    BindModel(All, 0, false);
    // The model's band text is parsed into the lower and upper frequency limits kept in All.
    const BandEdges e = ParseBand(All.BandText);
    All.BandMinFreq = e.lower;
    All.BandMaxFreq = e.upper;
}
