#include "cli/PrintVerb.h"
#include "cli/CliCommon.h"
#include "core/image/DataFile.h"
#include "core/session/DataModule.h"
#include "report/PrintData.h"
#include "report/Report.h"

#include <QDateTime>

int RunPrintVerb(const QStringList &arguments, DataModule &dm)
{
    QStringList args = arguments;
    if (args.size() != 2) {
        printError(CliText("CliPrintArgs", "tl5960s-cli: print takes FILE.dat OUT.pdf (see tl5960s-cli --help)"));
        return Exit::Usage;
    }
    const FileResult r = ReadDataFile(dm.All, args[0]);
    if (!r.ok()) {
        printError(
            CliText("CliPrefixCannotUse", "tl5960s-cli: cannot use %1").arg(DescribeFileResult(r, args[0], dm.Texts)));
        return Exit::File;
    }
    QString error;
    if (!WritePdf(MakePrintData(dm.All, dm.Texts), args[1], QDateTime::currentDateTime(), dm.Texts, &error)) {
        printError(CliText("CliError", "tl5960s-cli: %1").arg(error));
        return Exit::File;
    }
    return Exit::Ok;
}
