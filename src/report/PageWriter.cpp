/*
 * Supplies the lettering helpers and PageWriter, which lays pages out in millimetres on a paged
 * device and paints only the pages in the chosen range. A caller builds a PageWriter, checks ok(),
 * calls nextPage() before each page, draws with text() and line(), and ends with finish(); the
 * destructor ends the painter only when finish() has not. RenderPdfBytes points a PDF writer at an
 * in-memory buffer and hands it to a render callback, and SavePdf stores those bytes in one step
 * or builds a translated error message.
 */
#include "report/PageWriter.h"
#include "core/files/SafeFile.h"
#include "core/text/FileReasonText.h"
#include "core/text/Language.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>

namespace
{

// True when the text has Chinese characters and the first family that has
// them has no bold face: such text is emboldened by drawing it twice.
bool needsEmbolden(const QStringList &families, const QString &s)
{
    // Text with no code unit at or above this threshold never gets the extra stroke, whatever the
    // fonts are.
    if (std::none_of(s.begin(), s.end(), [](QChar c) { return c.unicode() >= 0x2E80; }))
        return false;
    // Only the first family that covers Simplified Chinese decides; later families are not looked
    // at.
    for (const QString &f : families)
        if (QFontDatabase::writingSystems(f).contains(QFontDatabase::SimplifiedChinese)) {
            const QStringList styles = QFontDatabase::styles(f);
            // Any style of weight Bold or heavier counts as a true bold face, and then no outline
            // is drawn.
            return std::none_of(styles.begin(), styles.end(),
                [&](const QString &style) { return QFontDatabase::weight(f, style) >= QFont::Bold; });
        }
    // No listed family covers Chinese, so the glyphs come from a fallback of unknown weight and
    // the outline is drawn.
    return true;
}

} // namespace

QStringList ReportFamilies()
{
    const QStringList installed = QFontDatabase::families();
    // A family found here is returned alone, so every report string uses it.
    for (const char *f : { "SimSun", "宋体" })
        if (installed.contains(QString::fromUtf8(f)))
            return { QString::fromUtf8(f) };
    QStringList out;
    for (const char *f : { "DejaVu Sans", "WenQuanYi Micro Hei", "Noto Sans CJK SC" })
        if (installed.contains(QString::fromUtf8(f)))
            out << QString::fromUtf8(f);
    // With none of the listed families installed, the default font's family keeps the list
    // non-empty.
    return out.isEmpty() ? QStringList { QFont().family() } : out;
}

QString ReportDate(const QDate &date)
{
    QChar separator = QLatin1Char('/');
    // The first '/', '.' or '-' in the locale's short format is used; a format such as d.M.yy
    // gives yyyy.MM.dd.
    for (const QChar c : QLocale::system().dateFormat(QLocale::ShortFormat))
        if (c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('-')) {
            separator = c;
            break;
        }
    return date.toString(QStringLiteral("yyyy%1MM%1dd").arg(separator));
}

QFont ReportFont(const QStringList &families, bool bold, int pixels)
{
    QFont f;
    f.setFamilies(families);
    // A pixel at 96 dpi is 72/96 of a point, so the default 13 pixels becomes 9.75 points.
    f.setPointSizeF(pixels * 72.0 / 96.0);
    f.setBold(bold);
    // No ligatures: "ff" in a checksum or "fi" in "file" must stay letters a
    // search or a copy from the PDF finds.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

PageWriter::PageWriter(QPagedPaintDevice &device, const QPageRanges &pages)
    : m_device(device)
    , m_families(ReportFamilies())
    , m_pages(pages)
{
    // QMarginsF takes left, top, right, bottom: 10 mm at the sides, 2 mm at the top and 10 mm at
    // the foot.
    m_device.setPageLayout(QPageLayout(
        QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(10, 2, 10, 10), QPageLayout::Millimeter));
    m_ok = m_painter.begin(&m_device);
    // Device units per millimetre; at 1200 dpi this is 1200 / 25.4, about 47.24.
    m_scale = m_device.logicalDpiY() / 25.4;
    // Read after setPageLayout, so it is the height inside the margins: 279.4 - 2 - 10 = 267.4 mm
    // for Letter.
    m_pageHeight = m_device.pageLayout().paintRect(QPageLayout::Millimeter).height();
}

PageWriter::~PageWriter()
{
    if (m_ok)
        m_painter.end();
}

void PageWriter::nextPage()
{
    ++m_page;
    // Pages are numbered from 1, as m_page starts at 0 and is raised first.
    m_painting = m_pages.isEmpty() || m_pages.contains(m_page);
    // The device already stands on its first sheet, so newPage() is called only before the second
    // and later painted pages; skipped pages make no sheet.
    if (m_painting && m_painted)
        m_device.newPage();
    m_painted = m_painted || m_painting;
}

QRectF PageWriter::mm(const QRectF &r) const
{
    return QRectF(r.x() * m_scale, r.y() * m_scale, r.width() * m_scale, r.height() * m_scale);
}

void PageWriter::text(const QRectF &r, const QString &s, bool bold, int flags, int pixels, const QString &family)
{
    // Skipped pages return here, while callers still advance their layout, so later page numbers
    // stay those of the whole printout.
    if (!m_painting)
        return;
    // A given family replaces the whole list, and the embolden test then looks at that family
    // alone.
    const QStringList families = family.isEmpty() ? m_families : QStringList { family };
    m_painter.setFont(ReportFont(families, bold, pixels));
    m_painter.drawText(mm(r), flags, s);
    // The outline must sit on the drawn glyphs: the bounding rect from the same box and flags
    // gives the left edge and top, the ascent moves down to the baseline, and the pen is one
    // twenty-fourth of the line height.
    if (bold && needsEmbolden(families, s)) {
        const QFontMetricsF metrics(m_painter.font(), &m_device);
        const QRectF box = metrics.boundingRect(mm(r), flags, s);
        QPainterPath outline;
        outline.addText(QPointF(box.left(), box.top() + metrics.ascent()), m_painter.font(), s);
        m_painter.strokePath(outline, QPen(m_painter.pen().color(), metrics.height() / 24));
    }
}

double PageWriter::textHeight(const QString &s, double width, int flags, int pixels, bool bold)
{
    const QFontMetricsF metrics(ReportFont(m_families, bold, pixels), &m_device);
    // An empty text still takes its line.
    const QString measured = s.isEmpty() ? QStringLiteral(" ") : s;
    // A box 10000 mm tall lets only the width decide wrapping; the device-unit height is divided
    // by m_scale to give millimetres. Measuring works on skipped pages too.
    return metrics.boundingRect(mm(QRectF(0, 0, width, 10000)), flags, measured).height() / m_scale;
}

void PageWriter::line(double y)
{
    // Drawn from x 0 to 195 mm at height y; the zero-sized rects reuse mm() to convert a point.
    if (m_painting)
        m_painter.drawLine(mm(QRectF(0, y, 0, 0)).topLeft(), mm(QRectF(195, y, 0, 0)).topLeft());
}

bool PageWriter::finish()
{
    if (!m_ok)
        return false;
    m_ok = false; // ended here, so the destructor leaves the painter alone
    return m_painter.end();
}

bool RenderPdfBytes(const PageRender &render, const QString &title, QByteArray *pdfBytes)
{
    // The writer streams into the buffer, which fills pdfBytes as the render paints its pages.
    QBuffer buffer(pdfBytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setCreator(QStringLiteral("TL-5960s"));
    pdf.setTitle(title);
    return render(pdf);
}

bool SavePdf(
    const PageRender &render, const QString &title, const QString &path, const LanguageTexts &texts, QString *error)
{
    // Made in memory and saved whole: a full disk leaves no half file, a pipe
    // or device given as the file is refused instead of blocking, and any name
    // the system holds is written exactly.
    QByteArray bytes;
    const bool rendered = RenderPdfBytes(render, title, &bytes);
    // Starts as a generic text so a failed render still yields a reason; WriteFileAtomically may
    // replace it with its own.
    QString reason = texts.Text("PdfWriteError", "write error");
    if (rendered && WriteFileAtomically(path, bytes, &reason))
        return true;
    // error may be null when the caller wants only the result.
    if (error)
        *error = texts.Text("PdfNotWritten", "%1 could not be written: %2")
                     .arg(QDir::toNativeSeparators(path), LocalFileReason(reason, texts));
    return false;
}
