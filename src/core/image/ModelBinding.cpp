#include "core/image/ModelBinding.h"
#include "core/image/WorkingState.h"

void BuildCatalogue(TALL &all, TMacList &models)
{
    all.ProductName = QStringLiteral("TL-5960s");
    all.SerialEditable = true;

    auto uhf = std::make_unique<TMacType>(QStringLiteral("5960"), 16, all.ProductName + QStringLiteral("(UHF)"));
    uhf->SetRange(650.0, 300.0);
    for (const char *b : { "350 - 370MHz", "350 - 390MHz", "370 - 390MHz", "400 - 420MHz", "400 - 470MHz",
             "440 - 480MHz", "450 - 470MHz", "450 - 490MHz", "470 - 650MHz" })
        uhf->AddBand(QString::fromLatin1(b));
    uhf->SetDefaultBand(QStringLiteral("450 - 470MHz"));
    models.Add(std::move(uhf));

    auto vhf = std::make_unique<TMacType>(QStringLiteral("4960"), 16, all.ProductName + QStringLiteral("(VHF)"));
    vhf->SetRange(300.0, 67.0);
    for (const char *b : { "136 - 150MHz", "136 - 174MHz", "150 - 174MHz", "216 - 223MHz" })
        vhf->AddBand(QString::fromLatin1(b));
    vhf->SetDefaultBand(QStringLiteral("150 - 174MHz"));
    models.Add(std::move(vhf));
}

namespace
{

void bind(TALL &all, const TMacType *model, const QString &band, bool takeBand)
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

bool BindModel(TALL &all, uint8_t bandCode, bool takeBand)
{
    const TFrqList::Entry *band = all.Bands->FindByCode(bandCode);
    const TMacType *model = band ? all.Models->FindByBand(band->text) : nullptr;
    if (!model)
        return false;
    bind(all, model, band->text, takeBand);
    return true;
}

bool BindModelCode(TALL &all, const QString &modelCode)
{
    const TMacType *model = all.Models->FindByCode(modelCode);
    if (!model)
        return false;
    bind(all, model, model->DefaultBand, true);
    return true;
}

BandTextBinding BindBandText(TALL &all, const QString &bandText)
{
    const TFrqList::Entry *band = all.Bands->FindByText(bandText);
    if (!band)
        return BandTextBinding::UnknownBand;
    return BindModel(all, band->code, true) ? BandTextBinding::Bound : BandTextBinding::NoModel;
}
