/*
 * Fills the model catalogue and copies a model's facts into a RadioImage when a band code or typed
 * band text selects it. BindModel turns the code into band text through the image's band list,
 * then finds the model that owns that text. BindBandText first checks typed text against the list
 * and reports which step failed. A failed lookup returns before any field is written, so the image
 * keeps its earlier binding.
 */
#include "core/image/ModelBinding.h"
#include "core/image/RadioImage.h"

#include <algorithm>

void BuildCatalogue(ModelCatalogue &models)
{
    auto uhf = std::make_unique<RadioModel>(QStringLiteral("5960"), 16, Product::Name() + QStringLiteral("(UHF)"));
    uhf->SetRange(650.0, 300.0);
    for (const char *b : { "350 - 370MHz", "350 - 390MHz", "370 - 390MHz", "400 - 420MHz", "400 - 470MHz",
             "440 - 480MHz", "450 - 470MHz", "450 - 490MHz", "470 - 650MHz" })
        uhf->AddBand(QString::fromLatin1(b));
    uhf->SetDefaultBand(QStringLiteral("450 - 470MHz"));
    models.Add(std::move(uhf));

    auto vhf = std::make_unique<RadioModel>(QStringLiteral("4960"), 16, Product::Name() + QStringLiteral("(VHF)"));
    vhf->SetRange(300.0, 67.0);
    for (const char *b : { "136 - 150MHz", "136 - 174MHz", "150 - 174MHz", "216 - 223MHz" })
        vhf->AddBand(QString::fromLatin1(b));
    vhf->SetDefaultBand(QStringLiteral("150 - 174MHz"));
    models.Add(std::move(vhf));
}

bool BindModel(RadioImage &all, uint8_t bandCode, bool takeBand)
{
    const QString band = all.Bands->TextOf(bandCode);
    const RadioModel *model = all.Models->FindByBand(band);
    if (!model)
        return false;
    all.CurrentModel = model;
    all.ModelName = model->Name;
    all.ModelCode = model->Code;
    all.ModelMaxFreq = model->MaxFreq;
    all.ModelMinFreq = model->MinFreq;
    all.ChannelCount = model->ChannelCount;
    all.BandText = model->DefaultBand;
    // Without takeBand, the band text is the model's default band and the band edges keep their
    // earlier values.
    if (takeBand) {
        all.BandText = band;
        const BandEdges e = ParseBand(band);
        all.BandMinFreq = e.lower;
        all.BandMaxFreq = e.upper;
    }
    return true;
}

BandTextBinding BindBandText(RadioImage &all, const QString &bandText)
{
    const auto &entries = all.Bands->Entries();
    // This check comes first, so CodeOf is only ever asked for text the list holds.
    const bool known = std::any_of(entries.begin(), entries.end(), [&](const auto &e) { return e.text == bandText; });
    if (!known)
        return BandTextBinding::UnknownBand;
    return BindModel(all, all.Bands->CodeOf(bandText), true) ? BandTextBinding::Bound : BandTextBinding::NoModel;
}
