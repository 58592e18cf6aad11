#include "cli/CsvVerbs.h"
#include "app/DataModule.h"
#include "cli/CliCommon.h"
#include "image/ChannelCsv.h"
#include "image/DataFile.h"
#include "image/SafeFile.h"

#include <cstdio>

namespace
{

int usage(const QString &why)
{
    printError(CliText("CliUsageError", "tl5960s-cli: %1 (see tl5960s-cli --help)").arg(why));
    return Exit::Usage;
}

int fileError(const QString &why)
{
    printError(CliText("CliError", "tl5960s-cli: %1").arg(why));
    return Exit::File;
}

bool readDataFile(DataModule &dm, const QString &path)
{
    const FileResult r = ReadDataFile(dm.All, path);
    if (!r.ok())
        fileError(CliText("CliCannotUse", "cannot use %1").arg(DescribeFileResult(r, path, dm.Texts)));
    return r.ok();
}

int exportCsv(DataModule &dm, const QStringList &args)
{
    if (args.size() != 2)
        return usage(CliText("CliExportArgs", "export-csv takes FILE.dat OUT.csv (\"-\" for standard output)"));
    if (!readDataFile(dm, args[0]))
        return Exit::File;
    const QByteArray csv = ExportChannelsCsv(dm.All);
    if (args[1] == QLatin1String("-")) {
        if (std::fwrite(csv.constData(), 1, size_t(csv.size()), stdout) != size_t(csv.size())
            || std::fflush(stdout) != 0)
            return fileError(CliText("CliStdoutFailed", "cannot write the channels to standard output"));
        return Exit::Ok;
    }
    QString error;
    if (!WriteFileAtomically(args[1], csv, &error))
        return fileError(CliText("CliCannotSaveWhy", "cannot save %1: %2").arg(args[1], error));
    return Exit::Ok;
}

int importCsv(DataModule &dm, const QStringList &args)
{
    if (args.size() != 2)
        return usage(CliText("CliImportArgs", "import-csv takes FILE.dat IN.csv (\"-\" for standard input)"));
    if (!readDataFile(dm, args[0]))
        return Exit::File;

    QByteArray csv;
    QString error;
    if (args[1] == QLatin1String("-")) {
        if (!ReadStandardInput(FileKind::Csv, &csv, &error))
            return fileError(
                CliText("CliStdinFailedWhy", "cannot read standard input: %1").arg(LocalFileReason(error, dm.Texts)));
    } else if (!ReadRegularFile(args[1], FileKind::Csv, &csv, &error)) {
        return fileError(
            CliText("CliCannotReadWhy", "cannot read %1: %2").arg(args[1], LocalFileReason(error, dm.Texts)));
    }

    // Everything is checked before the data file changes.
    const CsvImportResult result = ImportChannelsCsv(csv, dm.All, dm.Texts);
    for (const QString &line : result.reportTexts())
        printError(line);
    if (!result.ok)
        return fileError(QStringLiteral("%1: %2").arg(args[1], result.error));
    printError(result.summary(dm.Texts));

    ApplyChannelsCsv(dm.All, result);
    const FileResult w = WriteDataFile(dm.All, args[0]);
    if (!w.ok())
        return fileError(CliText("CliCannotSave", "cannot save %1").arg(DescribeFileResult(w, args[0], dm.Texts)));
    return Exit::Ok;
}

} // namespace

int RunCsvVerb(const QString &verb, const QStringList &args, DataModule &dm)
{
    if (verb == QLatin1String("export-csv"))
        return exportCsv(dm, args);
    if (verb == QLatin1String("import-csv"))
        return importCsv(dm, args);
    return -1;
}
