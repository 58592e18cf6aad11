#pragma once
// Lays the printout out on pages: page header, one group per kind of row,
// each on a new page, detail lines and a page number footer, on Letter paper.

#include <QDateTime>
#include <QPageRanges>

struct PrintData;
class QByteArray;
class QPagedPaintDevice;
class QString;
class LanguageTexts;

// Renders onto a printer or PDF writer; now is the date and time the header
// shows; pages are the pages to paint, numbered as in the whole printout
// (empty: every page). False when the device cannot be painted on (e.g. the
// PDF file cannot be created).
bool RenderReport(
    const PrintData &data, QPagedPaintDevice &device, const QDateTime &now, const QPageRanges &pages = {});
// The printout as PDF bytes (for standard output); false when it cannot be drawn.
bool RenderPdf(const PrintData &data, const QDateTime &now, QByteArray *pdfBytes);
// Writes the printout as PDF; false with the reason when the file cannot be written.
bool WritePdf(const PrintData &data, const QString &path, const QDateTime &now, const LanguageTexts &texts,
    QString *error = nullptr);
