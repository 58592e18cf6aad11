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
    ImageModule &dm = FuzzModule();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const RadioImageBytes before = dm.Image.Bytes;
    const FileResult read = DecodeDataFile(dm.Image, bytes);
    if (!read.ok()) {
        FUZZ_CHECK(dm.Image.Bytes == before); // a refused file changes nothing
        FUZZ_CHECK(read.status != FileResult::TooShort || size < size_t(DataFile::Size));
        return 0;
    }
    FUZZ_CHECK(dm.Image.CurrentModel != nullptr);

    // Every view of the image the tool prints.
    for (int n = 1; n <= Image::ChannelCount; ++n)
        FUZZ_CHECK(ChannelRowTexts(dm.Image, n).size() == GridColumn::Count);
    for (const OptionControl &c : OptionControls())
        if (c.offset >= 0)
            (void)OptionValueText(c, dm.Image.Bytes[size_t(c.offset)]);
    (void)FormatWriteTime(dm.Image.Bytes.data() + Image::WriteTime);

    const QByteArray saved = EncodeDataFile(dm.Image, FuzzSaveTime);
    FUZZ_CHECK(saved.size() == DataFile::Size);
    static ImageModule again { QString() };
    FUZZ_CHECK(DecodeDataFile(again.Image, saved).ok());
    FUZZ_CHECK(std::equal(again.Image.Bytes.begin() + DataFile::HeaderSize, again.Image.Bytes.end(),
        dm.Image.Bytes.begin() + DataFile::HeaderSize));
    FUZZ_CHECK(again.Image.ModelCode == dm.Image.ModelCode && again.Image.BandText == dm.Image.BandText);
    FUZZ_CHECK(EncodeDataFile(again.Image, FuzzSaveTime) == saved);
    return 0;
}
