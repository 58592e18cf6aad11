/*
 * Prints or previews the image's configuration. PrintConfiguration builds the print data and one
 * timestamp, then sets up a high-resolution Letter printer. It then either opens the preview with
 * three callbacks that share that data and time, or runs the print dialog and calls
 * PrintOnPrinter. PrintOnPrinter keeps the output off the open data file, renders the chosen pages
 * and reports a render that fails.
 */
#include "gui/mainwindow/Print.h"
#include "core/session/DataModule.h"
#include "core/text/PromptCaption.h"
#include "gui/support/EditorContext.h"
#include "gui/support/PrintPreview.h"
#include "report/PrintData.h"
#include "report/Report.h"

#include <QDateTime>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>

bool PrintOnPrinter(const EditorContext &context, const PrintData &data, QPrinter &printer, const QDateTime &now)
{
    // Printing to a file: never over the open data file.
    if (!printer.outputFileName().isEmpty() && RefuseDataFileAsOutput(context, printer.outputFileName()))
        return false;
    // Every page unless the user chose a range in the print dialog.
    const QPageRanges pages = printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    if (RenderReport(data, printer, now, pages))
        return true;
    // A printer or print file that cannot be opened would otherwise look like a finished printout.
    const QString where = printer.outputFileName().isEmpty() ? printer.printerName()
                                                             : QDir::toNativeSeparators(printer.outputFileName());
    // The message names the output file when printing to one, and the printer's name otherwise.
    ShowMessage(context.prompter, context.data.Texts,
        context.data.Texts.Text("PrintNotSent", "The printout could not be sent to %1.").arg(where), Prompt::Error);
    return false;
}

void PrintConfiguration(const EditorContext &context, QWidget *mainWindow, PrintMode mode)
{
    const PrintData data = MakePrintData(context.document.image(), context.data.Texts, context.data.Names());
    // One time for the whole command: every repaint of the preview, its print and its PDF show the
    // same printed time.
    const QDateTime now = QDateTime::currentDateTime();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    if (mode == PrintMode::Preview) {
        PrintPreviewParts parts;
        // The result of PrintOnPrinter is dropped because PrintOnPrinter reports its own failures;
        // context, data and now are captured by reference, which holds because the preview returns
        // only once it is closed.
        parts.print = [&](QPrinter &p) { PrintOnPrinter(context, data, p, now); };
        parts.writePdf
            = [&](const QString &path, QString *error) { return WritePdf(data, path, now, context.data.Texts, error); };
        parts.refuseOutput = [&](const QString &path) { return RefuseDataFileAsOutput(context, path); };
        ShowPrintPreview(mainWindow, "", printer, parts, context.prompter, context.data.Texts);
        return;
    }
    // The printer, output file and page range chosen in this dialog go straight to PrintOnPrinter;
    // a cancelled dialog prints nothing.
    QPrintDialog dialog(&printer, mainWindow);
    if (dialog.exec() == QDialog::Accepted)
        PrintOnPrinter(context, data, printer, now);
}
