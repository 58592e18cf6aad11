#pragma once
// The lettering the printouts share: the fonts, the date as the page header
// shows it, and text drawn in a box of millimetres.

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

class QDate;
class QPainter;
class QPaintDevice;

// SimSun where the system has it; else a Latin family with a true bold face
// and a freely licensed one with the Chinese glyphs.
QStringList ReportFamilies();
// The date as yyyy/MM/dd with the system's date separator in place of the slash.
QString ReportDate(const QDate &date);
// A font of a size given in pixels of a 96 dpi screen, as the layouts are;
// its letters are never joined into ligatures.
QFont ReportFont(const QStringList &families, bool bold, int pixels = 13);

// Draws text in box (device units) with the painter's font; bold Chinese
// text whose font has no bold face is outlined, so it stays bold in the
// preview, the printout and the PDF while staying text for searching.
void DrawReportText(QPainter &painter, QPaintDevice &device, const QRectF &box, const QString &text, int flags,
    bool bold, const QStringList &families);
