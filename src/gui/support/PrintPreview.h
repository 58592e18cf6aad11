#pragma once
// The print preview of a printout, with Export to PDF in its tool bar.

#include <functional>

class QPrinter;
class QString;
class QWidget;
class LanguageTexts;
class Prompter;

struct PrintPreviewParts {
    // Paints the printout on the printer (the pages its dialog chose); says
    // itself why it could not.
    std::function<void(QPrinter &printer)> print;
    // Writes the printout as PDF to the path; false with the reason.
    std::function<bool(const QString &path, QString *error)> writePdf;
    // True when the path must not be written (it has said why).
    std::function<bool(const QString &path)> refuseOutput;
};

// Shows the preview, modal; objectName names its window.
void ShowPrintPreview(QWidget *parent, const char *objectName, QPrinter &printer, const PrintPreviewParts &parts,
    Prompter &prompter, const LanguageTexts &texts);
