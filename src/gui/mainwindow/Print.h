#pragma once
// The print command of the main window.

struct EditorContext;
class QDateTime;
class QPrinter;
class QWidget;
struct PrintData;

// On a printer the user chooses, or in the preview first.
enum class PrintMode { Print, Preview };

// Prints or previews the configuration of the image.
void PrintConfiguration(const EditorContext &context, QWidget *mainWindow, PrintMode mode);

// Prints the rows on a printer the user has chosen, on the pages chosen in
// its dialog; a printer that cannot be painted on is reported through the
// context's prompter.
bool PrintOnPrinter(const EditorContext &context, const PrintData &data, QPrinter &printer, const QDateTime &now);
