// The channel grid's entry rules on any typed text: every kept frequency lies
// in the model's range on the raster and re-encodes to the same bytes, every
// tone re-encodes to its bytes, and a typed frequency settles at once.

#include "FuzzChannels.h"

#include "FuzzModule.h"
#include "core/image/ChannelEntry.h"
#include "core/image/Defaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ImageModule &dm = FuzzModule();
    static const RadioImageBytes pristine = dm.Image.Bytes;
    RadioImage all = dm.Image;
    all.Bytes = pristine;

    FuzzInput in(data, size);
    while (!in.atEnd()) {
        const auto [column, channel, text] = NextTypedEntry(in);

        const QString typed = FrequencyEntryText(all, dm.Texts, text);
        double f = 0;
        FUZZ_CHECK(ParseDecimal(typed, &f));
        CheckFrequency(all, f);
        FUZZ_CHECK(FrequencyEntryText(all, dm.Texts, typed) == typed);

        ApplyChannelEntry(all, dm.Texts, channel, column, text, nullptr);
        for (int n = 1; n <= Image::ChannelCount; ++n)
            CheckChannelRecord(all, all.channelRecord(n));
    }
    return 0;
}
