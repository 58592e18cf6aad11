/*
 * Builds the lists and settings the whole run shares, and records any settings or language file
 * that was present but unusable so the warnings can name it later in the current language. The
 * constructor fills the band list and the catalogue, and LoadSettingsAndTexts must run before the
 * language name is known. StartImage needs both lists and binds an image to them.
 */
#include "core/session/DataModule.h"
#include "core/image/ModelBinding.h"
#include "core/session/Settings.h"
#include "core/text/FileReasonText.h"
#include "core/text/QtTranslations.h"

#include <QDir>

DataModule::DataModule(const QString &appFolder)
{
    Session.AppFolder = appFolder;
    BuildBandList(Bands);
    BuildCatalogue(Models);
}

void DataModule::LoadSettingsAndTexts()
{
    SettingsProblem = LoadSettings(Session);
    LoadTexts(Session.LanguageName);
}

void DataModule::LoadTexts(const QString &languageName)
{
    const QString path = Session.AppFolder + languageName + QStringLiteral(".Ini");
    const QString reason = Texts.LoadTexts(Session.AppFolder, languageName);
    // An empty reason means the texts loaded, so the problem is cleared; otherwise the path built
    // above is kept for LanguageWarning to name.
    LanguageProblem = reason.isEmpty() ? Settings::Problem() : Settings::Problem { path, reason };
    // Qt's own texts follow whatever locale the loaded language reports.
    InstallQtTranslations(Texts.QtLocale());
}

QString DataModule::SettingsWarning() const
{
    if (SettingsProblem.path.isEmpty())
        return QString();
    return Texts
        .Text("SettingsUnusable",
            "The settings file %1 cannot be used (%2): the program starts with its shipped settings and "
            "does not save over that file.")
        .arg(QDir::toNativeSeparators(SettingsProblem.path), LocalFileReason(SettingsProblem.reason, Texts));
}

QString DataModule::LanguageWarning() const
{
    if (LanguageProblem.path.isEmpty())
        return QString();
    return Texts.Text("LanguageUnusable", "The language file %1 cannot be used (%2): the texts are English.")
        .arg(QDir::toNativeSeparators(LanguageProblem.path), LocalFileReason(LanguageProblem.reason, Texts));
}

RadioImage DataModule::StartImage() const
{
    RadioImage image(Models, Bands);
    // Binds model 0 of the catalogue, as the program does at start-up.
    BindModel(image, 0, false);
    // The edges come from the band text just bound, so they always match the band BindModel chose.
    const BandEdges e = ParseBand(image.BandText);
    image.BandMinFreq = e.lower;
    image.BandMaxFreq = e.upper;
    return image;
}

QString DataModule::WindowLanguageFile() const
{
    // Index 0 is the built-in language, which has no file of its own, hence the empty path.
    return Session.LanguageIndex > 0 ? Session.AppFolder + Session.LanguageName + QStringLiteral(".Ini") : QString();
}

DiffNames DataModule::Names() const
{
    return DiffNames::Load(Session.AppFolder, Session.LanguageIndex > 0 ? Session.LanguageName : QString(), Texts);
}
