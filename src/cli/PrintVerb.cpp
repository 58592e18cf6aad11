/*
 * Carries out print: it reads the data file into the module's image and builds the print data from
 * it with the texts and names. It renders that as PDF with the current time, either into memory
 * for standard output or to the named file.
 */
#include "cli/PrintVerb.h"
#include "cli/CliCommon.h"
#include "core/session/DataModule.h"
#include "report/PrintData.h"
#include "report/Report.h"

#include <QDateTime>

int RunPrintVerb(const QStringList &args, ImageModule &dm)
{
    if (args.size() != 2)
        return UsageError(CliText("CliPrintArgs", "print takes FILE.dat OUT.pdf (\"-\" for standard output)"));
    if (const int rc = CheckFileArguments(QStringLiteral("print"), { args[0] }, { args[1] }, false, true))
        return rc;
    if (const int rc = ReadDataFileOrSay(dm.Image, args[0], dm.Texts))
        return rc;
    const PrintData data = MakePrintData(dm.Image, dm.Texts, dm.Names());
    // A name IsStandardStream accepts renders into a buffer that goes to standard output; any
    // render failure is a file error.
    if (IsStandardStream(args[1])) {
        QByteArray pdf;
        if (!RenderPdf(data, QDateTime::currentDateTime(), &pdf))
            return FileError(dm.Texts.Text("PdfWriteError", "write error"));
        out().writeBytes(pdf);
        return Exit::Ok;
    }
    QString error;
    if (!WritePdf(data, args[1], QDateTime::currentDateTime(), dm.Texts, &error))
        return FileError(error);
    return Exit::Ok;
}
