#include "gui/mainwindow/Print.h"
#include "core/session/DataModule.h"
#include "core/text/PromptCaption.h"
#include "gui/editors/EditorHost.h"
#include "gui/support/PrintPreview.h"
#include "report/PrintData.h"
#include "report/Report.h"

#include <QDateTime>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>

bool PrintOnPrinter(EditorHost &host, const PrintData &data, QPrinter &printer, const QDateTime &now)
{
    // Printing to a file: never over the open data file.
    if (!printer.outputFileName().isEmpty() && RefuseDataFileAsOutput(host, printer.outputFileName()))
        return false;
    // Every page unless the user chose a range in the print dialog.
    const QPageRanges pages = printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    if (RenderReport(data, printer, now, pages))
        return true;
    // A printer or print file that cannot be opened would otherwise look like a finished printout.
    const QString where = printer.outputFileName().isEmpty() ? printer.printerName()
                                                             : QDir::toNativeSeparators(printer.outputFileName());
    ShowMessage(host.prompter(), host.Data().Texts,
        host.Data().Texts.Text("PrintNotSent", "The printout could not be sent to %1.").arg(where), Prompt::Error);
    return false;
}

void PrintConfiguration(EditorHost &host, QWidget *mainWindow, int mode)
{
    const PrintData data = MakePrintData(host.Data().All, host.Data().Texts);
    const QDateTime now = QDateTime::currentDateTime();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    if (mode == PrintMode::Preview) {
        PrintPreviewParts parts;
        parts.print = [&](QPrinter &p) { PrintOnPrinter(host, data, p, now); };
        parts.writePdf
            = [&](const QString &path, QString *error) { return WritePdf(data, path, now, host.Data().Texts, error); };
        parts.refuseOutput = [&](const QString &path) { return RefuseDataFileAsOutput(host, path); };
        ShowPrintPreview(mainWindow, "", printer, parts, host.prompter(), host.Data().Texts);
        return;
    }
    QPrintDialog dialog(&printer, mainWindow);
    if (dialog.exec() == QDialog::Accepted)
        PrintOnPrinter(host, data, printer, now);
}
