// Data files: any bytes are refused or read (decoded, sanitised); what is read
// saves to a file that reads back to the same image and saves the same again.

#include "FuzzCommon.h"

#include "FuzzModule.h"
#include "core/image/ChannelEntry.h"
#include "core/image/DataFile.h"
#include "core/image/Defaults.h"
#include "core/image/OptionTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DataModule &dm = FuzzModule();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const RadioImageBytes before = dm.All.RadioImage;
    const FileResult read = DecodeDataFile(dm.All, bytes);
    if (!read.ok()) {
        FUZZ_CHECK(dm.All.RadioImage == before); // a refused file changes nothing
        FUZZ_CHECK(read.status != FileResult::TooShort || size < size_t(DataFile::Size));
        return 0;
    }
    FUZZ_CHECK(dm.All.CurrentModel != nullptr);

    // Every view of the image the tool prints.
    for (int n = 1; n <= Image::ChannelCount; ++n)
        FUZZ_CHECK(ChannelRowTexts(dm.All, n).size() == GridColumn::Count);
    for (const OptionControl &c : OptionControls())
        if (c.offset >= 0)
            (void)OptionValueText(c, dm.All.RadioImage[size_t(c.offset)]);
    (void)FormatWriteTime(dm.All.RadioImage.data() + Image::WriteTime);

    const QByteArray saved = EncodeDataFile(dm.All, FuzzSaveTime);
    FUZZ_CHECK(saved.size() == DataFile::Size);
    static DataModule again { QString() };
    FUZZ_CHECK(DecodeDataFile(again.All, saved).ok());
    FUZZ_CHECK(std::equal(again.All.RadioImage.begin() + DataFile::HeaderSize, again.All.RadioImage.end(),
        dm.All.RadioImage.begin() + DataFile::HeaderSize));
    FUZZ_CHECK(again.All.ModelCode == dm.All.ModelCode && again.All.BandText == dm.All.BandText);
    FUZZ_CHECK(EncodeDataFile(again.All, FuzzSaveTime) == saved);
    return 0;
}
