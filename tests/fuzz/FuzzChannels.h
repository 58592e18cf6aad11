#pragma once
// The property every stored channel record keeps, whatever was typed or
// imported: a frequency in the model's range on the raster that re-encodes to
// the same bytes, and tones that re-encode to their bytes.

#include "FuzzCommon.h"

#include "core/image/ChannelCodec.h"
#include "core/image/ChannelEntry.h"
#include "core/image/RadioImage.h"
#include "core/text/Language.h"

#include <cmath>

// One text typed into one cell of the grid, as the input spells it: a
// column byte, a channel byte, a length byte and that many bytes of text.
struct TypedEntry {
    int column, channel;
    QString text;
};
inline TypedEntry NextTypedEntry(FuzzInput &in)
{
    TypedEntry e;
    e.column = GridColumn::Rx + in.byte() % (GridColumn::Count - 1);
    e.channel = 1 + in.byte() % Image::ChannelCount;
    e.text = QString::fromUtf8(in.take(in.byte() % 32));
    return e;
}

inline void CheckFrequency(const RadioImage &all, double f)
{
    FUZZ_CHECK(std::isfinite(f));
    FUZZ_CHECK(f >= all.ModelMinFreq - 1e-9 && f <= all.ModelMaxFreq + 1e-9);
    FUZZ_CHECK(SnapToStep(f) == f);
}

inline void CheckChannelRecord(const RadioImage &all, const uint8_t *record)
{
    const DecodedChannel d = DecodeChannel(record);
    if (!d.valid)
        return;
    CheckFrequency(all, d.rx);
    const auto rx = EncodeFrequency(FormatFrequency(d.rx));
    FUZZ_CHECK(std::equal(rx.begin(), rx.end(), record));
    if (d.tx >= 0) {
        CheckFrequency(all, d.tx);
        const auto tx = EncodeFrequency(FormatFrequency(d.tx));
        FUZZ_CHECK(std::equal(tx.begin(), tx.end(), record + 4));
    }
    for (const auto &[tone, at] : { std::pair { d.rxTone, 8 }, std::pair { d.txTone, 10 } }) {
        if (tone.isEmpty())
            continue;
        FUZZ_CHECK(NormaliseTone(tone) == tone);
        const auto encoded = EncodeTone(tone);
        FUZZ_CHECK(encoded[0] == record[at] && encoded[1] == record[at + 1]);
    }
}
