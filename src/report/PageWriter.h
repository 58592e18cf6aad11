#pragma once
// What the printouts share: their lettering, Letter pages drawn in
// millimetres, and the making of a PDF.

#include <QFont>
#include <QPageRanges>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class QByteArray;
class QDate;
class QPagedPaintDevice;
class LanguageTexts;

// SimSun where the system has it; else a Latin family with a true bold face
// and a freely licensed one with the Chinese glyphs.
QStringList ReportFamilies();
// The date as yyyy/MM/dd with the system's date separator in place of the slash.
QString ReportDate(const QDate &date);
// A font of a size given in pixels of a 96 dpi screen, as the layouts are;
// its letters are never joined into ligatures.
QFont ReportFont(const QStringList &families, bool bold, int pixels = 13);

// Letter pages, portrait, with the printout's margins, drawn in millimetres
// from the top left of the paint area. Pages outside the chosen range are
// laid out but not painted, so the page numbers stay those of the whole
// printout.
class PageWriter
{
public:
    // pages: the pages to paint (empty: every page).
    PageWriter(QPagedPaintDevice &device, const QPageRanges &pages);
    ~PageWriter();
    PageWriter(const PageWriter &) = delete;
    PageWriter &operator=(const PageWriter &) = delete;

    // False when the device cannot be painted on (a PDF file that cannot be made).
    bool ok() const { return m_ok; }
    // Begins the next page: a new sheet when one has been painted already.
    void nextPage();
    int page() const { return m_page; }
    // The height of the paint area.
    double pageHeight() const { return m_pageHeight; }
    // Text in box r; flags as QPainter::drawText takes them. Bold Chinese
    // text whose font has no bold face is outlined, so it stays bold in the
    // preview, the printout and the PDF while staying text for searching.
    void text(
        const QRectF &r, const QString &s, bool bold, int flags, int pixels = 13, const QString &family = QString());
    // The height the text takes in a box of the width, wrapped as flags say.
    double textHeight(const QString &s, double width, int flags, int pixels = 13, bool bold = false);
    // A line across the page, 195 long.
    void line(double y);
    // Ends the painting; false when the device failed.
    bool finish();

private:
    QRectF mm(const QRectF &r) const;

    QPagedPaintDevice &m_device;
    QStringList m_families;
    QPainter m_painter;
    QPageRanges m_pages;
    double m_scale = 1;
    double m_pageHeight = 0;
    int m_page = 0;
    bool m_painting = true; // the current page is one to print
    bool m_painted = false; // a page has been printed, so the next needs a new sheet
    bool m_ok = false;
};

// Draws a printout on a paged device; false when it cannot.
using PageRender = std::function<bool(QPagedPaintDevice &device)>;
// The printout as PDF bytes (for standard output); false when it cannot be drawn.
bool RenderPdfBytes(const PageRender &render, const QString &title, QByteArray *pdfBytes);
// Writes the printout as a PDF file, made in memory and saved whole; false
// with the reason (in the language of texts) when it cannot be written.
bool SavePdf(
    const PageRender &render, const QString &title, const QString &path, const LanguageTexts &texts, QString *error);
