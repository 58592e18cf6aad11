#pragma once
// The print command of the main window.

struct EditorContext;
class QDateTime;
class QPrinter;
class QWidget;
struct PrintData;

namespace PrintMode
{
constexpr int Print = 0;
constexpr int Preview = 1;
} // namespace PrintMode

// Prints (mode 0) or previews (mode 1) the configuration of the image.
void PrintConfiguration(const EditorContext &context, QWidget *mainWindow, int mode);

// Prints the rows on a printer the user has chosen, on the pages chosen in
// its dialog; a printer that cannot be painted on is reported through the
// context's prompter.
bool PrintOnPrinter(const EditorContext &context, const PrintData &data, QPrinter &printer, const QDateTime &now);
