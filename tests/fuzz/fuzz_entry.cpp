// The channel grid's entry rules on any typed text: every kept frequency lies
// in the model's range on the raster and re-encodes to the same bytes, every
// tone re-encodes to its bytes, and a typed frequency settles at once.

#include "FuzzCommon.h"

#include "app/DataModule.h"
#include "image/ChannelCodec.h"
#include "image/ChannelEntry.h"
#include "image/Defaults.h"

#include <cmath>

namespace
{
struct SilentPrompter : TPrompter {
    int ShowPrompt(const QString &, const QString &, int) override { return Prompt::Ok; }
};

void checkFrequency(const TALL &all, double f)
{
    FUZZ_CHECK(std::isfinite(f));
    FUZZ_CHECK(f >= all.ModelMinFreq - 1e-9 && f <= all.ModelMaxFreq + 1e-9);
    FUZZ_CHECK(SnapToStep(f) == f);
}

void checkTone(const QString &tone, const uint8_t *bytes)
{
    if (tone.isEmpty())
        return;
    FUZZ_CHECK(NormaliseTone(tone) == tone);
    const auto encoded = EncodeTone(tone);
    FUZZ_CHECK(encoded[0] == bytes[0] && encoded[1] == bytes[1]);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static DataModule &dm = *[] {
        auto *m = new DataModule(QString());
        m->BindStartModel();
        LoadDefaults(m->All, QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
        return m;
    }();
    static const RadioImageBytes pristine = dm.All.RadioImage;
    TALL all = dm.All;
    all.RadioImage = pristine;
    SilentPrompter prompt;

    FuzzInput in(data, size);
    while (!in.atEnd()) {
        const int column = GridColumn::Rx + in.byte() % (GridColumn::Count - 1);
        const int channel = 1 + in.byte() % Image::ChannelCount;
        const QString text = QString::fromUtf8(in.take(in.byte() % 32));

        const QString typed = FrequencyEntryText(all, dm.Texts, prompt, text);
        double f = 0;
        FUZZ_CHECK(ParseDecimal(typed, &f));
        checkFrequency(all, f);
        FUZZ_CHECK(FrequencyEntryText(all, dm.Texts, prompt, typed) == typed);

        ApplyChannelEntry(all, dm.Texts, prompt, channel, column, text);
        for (int n = 1; n <= Image::ChannelCount; ++n) {
            const uint8_t *record = all.channelRecord(n);
            const DecodedChannel d = DecodeChannel(record);
            if (!d.valid)
                continue;
            checkFrequency(all, d.rx);
            const auto rx = EncodeFrequency(FormatFrequency(d.rx));
            FUZZ_CHECK(std::equal(rx.begin(), rx.end(), record));
            if (d.tx >= 0) {
                checkFrequency(all, d.tx);
                const auto tx = EncodeFrequency(FormatFrequency(d.tx));
                FUZZ_CHECK(std::equal(tx.begin(), tx.end(), record + 4));
            }
            checkTone(d.rxTone, record + 8);
            checkTone(d.txTone, record + 10);
        }
    }
    return 0;
}
