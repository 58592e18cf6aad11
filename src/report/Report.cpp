#include "report/Report.h"
#include "core/files/SafeFile.h"
#include "core/text/FileReasonText.h"
#include "core/text/Language.h"
#include "report/PageText.h"
#include "report/PrintData.h"

#include <QBuffer>
#include <QDir>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace
{

class Pager
{
public:
    Pager(QPagedPaintDevice &device, const PrintData &data, const QDateTime &now, const QPageRanges &pages)
        : m_device(device)
        , m_data(data)
        , m_now(now)
        , m_families(ReportFamilies())
        , m_pages(pages)
    {
        m_device.setPageLayout(QPageLayout(
            QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(10, 2, 10, 10), QPageLayout::Millimeter));
        m_ok = m_painter.begin(&m_device);
        m_scale = m_device.logicalDpiY() / 25.4;
        const QRectF paint = m_device.pageLayout().paintRect(QPageLayout::Millimeter);
        m_pageHeight = paint.height();
    }
    ~Pager()
    {
        if (m_ok)
            m_painter.end();
    }

    bool run()
    {
        if (!m_ok)
            return false;
        startPage();
        int group = -1;
        for (const PrintDetail &row : m_data.Rows) {
            if (row.TypeID != group) {
                if (group != -1)
                    newPage();
                group = row.TypeID;
                ensureRoom(7 + 7);
                text(QRectF(0, m_y + 1, 51, 6), row.TypeName, true, Qt::AlignLeft | Qt::AlignVCenter);
                m_y += 7;
            }
            ensureRoom(7);
            const auto middle = Qt::AlignLeft | Qt::AlignVCenter;
            text(QRectF(5, m_y, 44, 7), row.AField, false, middle);
            text(QRectF(49, m_y, 43, 7), QStringLiteral("  ") + row.AValue, false, middle);
            text(QRectF(94, m_y, 48, 7), row.BField, false, middle);
            text(QRectF(143, m_y, 52, 7), row.BValue, false, middle);
            m_y += 7;
        }
        footer();
        m_ok = false; // ended here, so the destructor leaves the painter alone
        return m_painter.end();
    }

private:
    QRectF mm(const QRectF &r) const
    {
        return QRectF(r.x() * m_scale, r.y() * m_scale, r.width() * m_scale, r.height() * m_scale);
    }
    void text(const QRectF &r, const QString &s, bool bold, Qt::Alignment align, int pixels = 13,
        const QString &family = QString())
    {
        if (!m_painting)
            return;
        const QStringList families = family.isEmpty() ? m_families : QStringList { family };
        m_painter.setFont(ReportFont(families, bold, pixels));
        DrawReportText(m_painter, m_device, mm(r), s, int(align), bold, families);
    }
    void line(double y)
    {
        if (m_painting)
            m_painter.drawLine(mm(QRectF(0, y, 0, 0)).topLeft(), mm(QRectF(195, y, 0, 0)).topLeft());
    }
    // Pages outside the chosen range are laid out but not painted, so the
    // page numbers stay those of the whole printout.
    void startPage()
    {
        ++m_page;
        m_painting = m_pages.isEmpty() || m_pages.contains(m_page);
        if (m_painting && m_painted)
            m_device.newPage();
        m_painted = m_painted || m_painting;
        const PrintHeader &h = m_data.Header;
        text(QRectF(0, 0, 195, 11), h.Title, true, Qt::AlignCenter, 19);
        text(QRectF(134, 11, 30, 5), ReportDate(m_now.date()), false, Qt::AlignRight | Qt::AlignVCenter);
        text(QRectF(165, 11, 25, 5), QLocale().toString(m_now.time(), QLocale::ShortFormat), false,
            Qt::AlignRight | Qt::AlignVCenter);
        line(16);
        const QString fields[3][2] = { { h.AField, h.AValue }, { h.BField, h.BValue }, { h.CField, h.CValue } };
        for (int i = 0; i < 3; ++i) {
            text(QRectF(0, 18 + 5 * i, 66, 5), fields[i][0], true, Qt::AlignRight | Qt::AlignVCenter);
            text(QRectF(67, 18 + 5 * i, 113, 5), fields[i][1], true, Qt::AlignLeft | Qt::AlignVCenter);
        }
        line(36);
        m_y = 37;
    }
    void footer()
    {
        text(QRectF(80, m_pageHeight - 6, 20, 6), QString::number(m_page), true, Qt::AlignCenter, 13,
            QStringLiteral("Arial"));
    }
    void newPage()
    {
        footer();
        startPage();
    }
    void ensureRoom(double height)
    {
        if (m_y + height > m_pageHeight - 6)
            newPage();
    }

    QPagedPaintDevice &m_device;
    const PrintData &m_data;
    QDateTime m_now;
    QStringList m_families;
    QPainter m_painter;
    double m_scale = 1;
    double m_pageHeight = 0;
    double m_y = 0;
    QPageRanges m_pages;
    int m_page = 0;
    bool m_painting = true; // the current page is one to print
    bool m_painted = false; // a page has been printed, so the next needs a new sheet
    bool m_ok = false;
};

} // namespace

bool RenderReport(const PrintData &data, QPagedPaintDevice &device, const QDateTime &now, const QPageRanges &pages)
{
    return Pager(device, data, now, pages).run();
}

bool RenderPdf(const PrintData &data, const QDateTime &now, QByteArray *pdfBytes)
{
    QBuffer buffer(pdfBytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setCreator(QStringLiteral("TL-5960s"));
    pdf.setTitle(data.Header.Title);
    return RenderReport(data, pdf, now);
}

bool WritePdf(const PrintData &data, const QString &path, const QDateTime &now, const TLanguage &texts, QString *error)
{
    // Made in memory and saved whole: a full disk leaves no half file, a pipe
    // or device given as the file is refused instead of blocking, and any name
    // the system holds is written exactly.
    QByteArray bytes;
    const bool rendered = RenderPdf(data, now, &bytes);
    QString reason = texts.Text("PdfWriteError", "write error");
    if (rendered && WriteFileAtomically(path, bytes, &reason))
        return true;
    if (error)
        *error = texts.Text("PdfNotWritten", "%1 could not be written: %2")
                     .arg(QDir::toNativeSeparators(path), LocalFileReason(reason, texts));
    return false;
}
