#include "core/session/DataModule.h"
#include "core/image/ModelBinding.h"
#include "core/session/Settings.h"
#include "core/text/QtTranslations.h"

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
    const BandEdges e = ParseBand(All.BandText);
    All.BandMinFreq = e.lower;
    All.BandMaxFreq = e.upper;
}
