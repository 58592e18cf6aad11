#include "gui/mainwindow/Print.h"
#include "core/session/DataModule.h"
#include "core/text/PromptCaption.h"
#include "gui/editors/EditorHost.h"
#include "report/PrintData.h"
#include "report/Report.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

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
    ShowMessage(host.Prompter(), host.Data().Texts,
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
        QPrintPreviewDialog preview(&printer, mainWindow);
        // Also the preview's own print button: a printer that fails is reported there too.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [&](QPrinter *p) { PrintOnPrinter(host, data, *p, now); });
        if (auto *bar = preview.findChild<QToolBar *>()) {
            QAction *pdf = bar->addAction(host.Data().Texts.Text("ExportPdf", "Export to PDF"));
            pdf->setObjectName(QStringLiteral("ExportPdf"));
            QObject::connect(pdf, &QAction::triggered, &preview, [&] {
                QString path = QFileDialog::getSaveFileName(&preview,
                    host.Data().Texts.Text("ExportPdf", "Export to PDF"), QString(), QStringLiteral("PDF (*.pdf)"));
                if (path.isEmpty())
                    return;
                // A name typed without an extension still gives a file a PDF viewer opens.
                if (QFileInfo(path).suffix().isEmpty())
                    path += QStringLiteral(".pdf");
                if (RefuseDataFileAsOutput(host, path))
                    return;
                QString error;
                if (!WritePdf(data, path, now, host.Data().Texts, &error))
                    ShowMessage(host.Prompter(), host.Data().Texts, error, Prompt::Error);
            });
        }
        preview.exec();
        return;
    }
    QPrintDialog dialog(&printer, mainWindow);
    if (dialog.exec() == QDialog::Accepted)
        PrintOnPrinter(host, data, printer, now);
}
