/*
 * Carries out the export-csv and import-csv verbs. RunCsvVerb dispatches on the verb text to
 * exportCsv or importCsv. Both check their two operands, read the data file into the module's
 * image and report failures as usage or file error codes. Export turns the image's channels into
 * CSV and sends it to standard output or through WriteFileAtomically to a file. Import holds a
 * lock on the data file and reads the CSV from a file or standard input. It checks the CSV in full
 * and prints its report and summary on standard error, and only then applies it to the image and
 * saves the data file.
 */
#include "cli/CsvVerbs.h"
#include "cli/CliCommon.h"
#include "core/files/FileLock.h"
#include "core/files/SafeFile.h"
#include "core/image/ChannelCsv.h"
#include "core/image/DataFile.h"
#include "core/session/DataModule.h"
#include "core/text/FileReasonText.h"

#include <cstdio>

namespace
{

int usage(const QString &why)
{
    return UsageError(why);
}

int fileError(const QString &why)
{
    return FileError(why);
}

bool readDataFile(ImageModule &dm, const QString &path)
{
    // Reduces the exit code of ReadDataFileOrSay to a bool; callers turn false into Exit::File.
    return ReadDataFileOrSay(dm.Image, path, dm.Texts) == Exit::Ok;
}

int exportCsv(ImageModule &dm, const QStringList &args)
{
    if (args.size() != 2)
        return usage(CliText("CliExportArgs", "export-csv takes FILE.dat OUT.csv (\"-\" for standard output)"));
    // The data file is checked as the input and the CSV path as the output; a nonzero code from
    // CheckFileArguments stops the verb.
    if (const int rc = CheckFileArguments(QStringLiteral("export-csv"), { args[0] }, { args[1] }, false, true))
        return rc;
    if (!readDataFile(dm, args[0]))
        return Exit::File;
    const QByteArray csv = ExportChannelsCsv(dm.Image);
    // A name IsStandardStream accepts sends the CSV to standard output instead of a file, with no
    // atomic write.
    if (IsStandardStream(args[1])) {
        out().writeBytes(csv);
        return Exit::Ok;
    }
    QString error;
    // On failure error holds the reason, which LocalFileReason turns into a text of the user's
    // language.
    if (!WriteFileAtomically(args[1], csv, &error))
        return fileError(
            CliText("CliCannotSaveWhy", "cannot save %1: %2").arg(args[1], LocalFileReason(error, dm.Texts)));
    return Exit::Ok;
}

int importCsv(ImageModule &dm, const QStringList &args)
{
    if (args.size() != 2)
        return usage(CliText("CliImportArgs", "import-csv takes FILE.dat IN.csv (\"-\" for standard input)"));
    // The lists are swapped against export: the CSV is the input and the data file the output,
    // since import rewrites it.
    if (const int rc = CheckFileArguments(QStringLiteral("import-csv"), { args[1] }, { args[0] }, true))
        return rc;
    FileLock lock; // from the read to the save: another program's edit in between is kept
    if (const int rc = HoldDataFileOrSay(lock, args[0], dm.Texts))
        return rc;
    if (!readDataFile(dm, args[0]))
        return Exit::File;

    QByteArray csv;
    QString error;
    // Only the literal "-" means standard input here.
    if (args[1] == QLatin1String("-")) {
        if (!ReadStandardInput(FileKind::Csv, &csv, &error))
            return fileError(
                CliText("CliStdinFailedWhy", "cannot read standard input: %1").arg(LocalFileReason(error, dm.Texts)));
    } else if (!ReadRegularFile(args[1], FileKind::Csv, &csv, &error)) {
        return fileError(
            CliText("CliCannotReadWhy", "cannot read %1: %2").arg(args[1], LocalFileReason(error, dm.Texts)));
    }

    // Everything is checked before the data file changes.
    const CsvImportResult result = ImportChannelsCsv(csv, dm.Image, dm.Texts);
    // Report lines are printed before result.ok is tested, so they appear even when the import is
    // refused.
    for (const QString &line : result.reportTexts())
        printError(line);
    if (!result.ok)
        return fileError(QStringLiteral("%1: %2").arg(args[1], result.error));
    printError(result.summary(dm.Texts));

    // The image changes only after result.ok, so a rejected CSV leaves both image and file as they
    // were.
    ApplyChannelsCsv(dm.Image, result);
    const FileResult w = WriteDataFile(dm.Image, args[0]);
    if (!w.ok())
        return fileError(CliText("CliCannotSave", "cannot save %1").arg(DescribeFileResult(w, args[0], dm.Texts)));
    return Exit::Ok;
}

} // namespace

// Returns -1 for any other verb; otherwise the exit code of the verb run.
int RunCsvVerb(const QString &verb, const QStringList &args, ImageModule &dm)
{
    if (verb == QLatin1String("export-csv"))
        return exportCsv(dm, args);
    if (verb == QLatin1String("import-csv"))
        return importCsv(dm, args);
    return -1;
}
