#pragma once
// The print command of the main window.

class EditorHost;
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
void PrintConfiguration(EditorHost &host, QWidget *mainWindow, int mode);

// Prints the rows on a printer the user has chosen, on the pages chosen in
// its dialog; a printer that cannot be painted on is reported through the
// host's prompter.
bool PrintOnPrinter(EditorHost &host, const PrintData &data, QPrinter &printer, const QDateTime &now);
