/*
 * Wraps Qt's preview dialog around a printout that is given as callbacks. Its repaints and its own
 * print button go to parts.print. An added Export to PDF action asks for a path and adds .pdf when
 * the name has no suffix. It then lets parts.refuseOutput veto the path, calls parts.writePdf and
 * shows the error that comes back.
 */
#include "gui/support/PrintPreview.h"
#include "core/text/Language.h"
#include "core/text/PromptCaption.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

void ShowPrintPreview(QWidget *parent, const char *objectName, QPrinter &printer, const PrintPreviewParts &parts,
    Prompter &prompter, const LanguageTexts &texts)
{
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QLatin1String(objectName));
    // Also the preview's own print button: a printer that fails is reported there too.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *p) { parts.print(*p); });
    // The action goes on the first tool bar found in the dialog; without a tool bar the preview
    // offers no PDF export.
    if (auto *bar = preview.findChild<QToolBar *>()) {
        QAction *pdf = bar->addAction(texts.Text("ExportPdf", "Export to PDF"));
        pdf->setObjectName(QStringLiteral("ExportPdf"));
        QObject::connect(pdf, &QAction::triggered, &preview, [&] {
            QString path = QFileDialog::getSaveFileName(
                &preview, texts.Text("ExportPdf", "Export to PDF"), QString(), QStringLiteral("PDF (*.pdf)"));
            if (path.isEmpty())
                return;
            // A name typed without an extension still gives a file a PDF viewer opens.
            if (QFileInfo(path).suffix().isEmpty())
                path += QStringLiteral(".pdf");
            if (parts.refuseOutput(path))
                return;
            QString error;
            if (!parts.writePdf(path, &error))
                ShowMessage(prompter, texts, error, Prompt::Error);
        });
    }
    // exec keeps this function running until the dialog closes, so the by-reference captures of
    // parts, texts, prompter and preview stay valid.
    preview.exec();
}
