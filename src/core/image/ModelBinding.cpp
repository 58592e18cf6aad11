#include "core/image/ModelBinding.h"
#include "core/image/RadioImage.h"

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

namespace
{

void bind(RadioImage &all, const RadioModel *model, const QString &band, bool takeBand)
{
    all.CurrentModel = model;
    all.ModelName = model->Name;
    all.ModelCode = model->Code;
    all.ModelMaxFreq = model->MaxFreq;
    all.ModelMinFreq = model->MinFreq;
    all.ChannelCount = model->ChannelCount;
    all.BandText = model->DefaultBand;
    if (takeBand) {
        all.BandText = band;
        const BandEdges e = ParseBand(band);
        all.BandMinFreq = e.lower;
        all.BandMaxFreq = e.upper;
    }
}

} // namespace

bool BindModel(RadioImage &all, uint8_t bandCode, bool takeBand)
{
    const BandList::Entry *band = all.Bands->FindByCode(bandCode);
    const RadioModel *model = band ? all.Models->FindByBand(band->text) : nullptr;
    if (!model)
        return false;
    bind(all, model, band->text, takeBand);
    return true;
}

bool BindModelCode(RadioImage &all, const QString &modelCode)
{
    const RadioModel *model = all.Models->FindByCode(modelCode);
    if (!model)
        return false;
    bind(all, model, model->DefaultBand, true);
    return true;
}

BandTextBinding BindBandText(RadioImage &all, const QString &bandText)
{
    const BandList::Entry *band = all.Bands->FindByText(bandText);
    if (!band)
        return BandTextBinding::UnknownBand;
    return BindModel(all, band->code, true) ? BandTextBinding::Bound : BandTextBinding::NoModel;
}
