// CSV channel plans: any bytes read as records that write and read back the
// same; an import stores only records the entry rules allow, and exporting
// what was imported imports the same channels again. And the same bytes taken
// as typing into the grid: whatever image the entry rules make, export and
// import give its channel records back byte for byte.

#include "FuzzChannels.h"

#include "FuzzModule.h"
#include "core/image/ChannelCsv.h"
#include "core/image/CsvText.h"
#include "core/image/Defaults.h"

namespace
{

void checkExportImport(ImageModule &dm, const uint8_t *data, size_t size)
{
    RadioImage all = dm.Image;
    FuzzInput in(data, size);
    while (!in.atEnd()) {
        const auto [column, channel, text] = NextTypedEntry(in);
        ApplyChannelEntry(all, dm.Texts, channel, column, text, nullptr);
    }
    const CsvImportResult r = ImportChannelsCsv(ExportChannelsCsv(all), all, dm.Texts);
    FUZZ_CHECK(r.ok == (r.rows > 0)); // only an image without channels gives nothing to import
    for (const CsvReportLine &line : r.report)
        FUZZ_CHECK(line.kind == CsvReportLine::Note);
    for (int n = 1; n <= Image::ChannelCount; ++n)
        FUZZ_CHECK(
            std::equal(r.channels[size_t(n - 1)].begin(), r.channels[size_t(n - 1)].end(), all.channelRecord(n)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ImageModule &dm = FuzzModule();
    checkExportImport(dm, data, size);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const CsvDocument doc = ReadCsv(bytes);
    int previousLine = 0;
    QString written;
    QList<QStringList> kept;
    for (const CsvRecord &r : doc.records) {
        FUZZ_CHECK(r.line > previousLine);
        previousLine = r.line;
        FUZZ_CHECK(!r.fields.isEmpty());
        // A record of one empty field is an empty line, which is left out.
        if (r.fields.size() == 1 && r.fields[0].isEmpty())
            continue;
        written += CsvLine(r.fields);
        kept.append(r.fields);
    }
    if (doc.ok()) {
        // With a byte order mark of its own, so a first field that starts with one keeps it.
        const CsvDocument again = ReadCsv("\xEF\xBB\xBF" + written.toUtf8());
        FUZZ_CHECK(again.ok() && again.records.size() == kept.size());
        for (int i = 0; i < kept.size(); ++i)
            FUZZ_CHECK(again.records[i].fields == kept[i]);
    }

    RadioImage all = dm.Image;
    const CsvImportResult result = ImportChannelsCsv(bytes, all, dm.Texts);
    if (!result.ok)
        return 0;
    FUZZ_CHECK(result.imported >= 0 && result.imported <= Image::ChannelCount);
    for (const CsvReportLine &line : result.report)
        FUZZ_CHECK(line.channel >= 0 && line.channel <= Image::ChannelCount);
    ApplyChannelsCsv(all, result);
    for (int n = 1; n <= Image::ChannelCount; ++n)
        CheckChannelRecord(all, all.channelRecord(n));

    const CsvImportResult back = ImportChannelsCsv(ExportChannelsCsv(all), all, dm.Texts);
    FUZZ_CHECK(back.ok);
    for (int n = 0; n < Image::ChannelCount; ++n)
        FUZZ_CHECK(back.channels[size_t(n)] == result.channels[size_t(n)]);
    return 0;
}
