/*
 * Lays PrintData out through PageWriter: Pager walks the detail rows once, putting a header on
 * each page, a heading whenever TypeID changes and one four-cell line per row, and closes each
 * page with its number. Each group after the first starts on a new page, and a heading or row that
 * would reach the footer band moves to the next page. RenderPdf and WritePdf wrap RenderReport in
 * a callback for the in-memory PDF and for the file writer.
 */
#include "report/Report.h"
#include "report/PageWriter.h"
#include "report/PrintData.h"

#include <QLocale>

namespace
{

class Pager
{
public:
    Pager(QPagedPaintDevice &device, const PrintData &data, const QDateTime &now, const QPageRanges &pages)
        : m_page(device, pages)
        , m_data(data)
        , m_now(now)
    {
    }

    bool run()
    {
        if (!m_page.ok())
            return false;
        startPage();
        // -1 makes the first row open a group, and the check below keeps that first heading from
        // breaking the page.
        int group = -1;
        for (const PrintDetail &row : m_data.Rows) {
            if (row.TypeID != group) {
                if (group != -1)
                    newPage();
                group = row.TypeID;
                // Room for the heading and its first row together, 7 mm each, so a heading is not
                // left alone at the foot of a page.
                ensureRoom(7 + 7);
                m_page.text(QRectF(0, m_y + 1, 51, 6), row.TypeName, true, Qt::AlignLeft | Qt::AlignVCenter);
                m_y += 7;
            }
            ensureRoom(7);
            const auto middle = Qt::AlignLeft | Qt::AlignVCenter;
            m_page.text(QRectF(5, m_y, 44, 7), row.AField, false, middle);
            // Two leading blanks keep the value apart from its field name.
            m_page.text(QRectF(49, m_y, 43, 7), QStringLiteral("  ") + row.AValue, false, middle);
            m_page.text(QRectF(94, m_y, 48, 7), row.BField, false, middle);
            m_page.text(QRectF(143, m_y, 52, 7), row.BValue, false, middle);
            m_y += 7;
        }
        footer();
        return m_page.finish();
    }

private:
    void startPage()
    {
        m_page.nextPage();
        const PrintHeader &h = m_data.Header;
        m_page.text(QRectF(0, 0, 195, 11), h.Title, true, Qt::AlignCenter, 19);
        m_page.text(QRectF(134, 11, 30, 5), ReportDate(m_now.date()), false, Qt::AlignRight | Qt::AlignVCenter);
        m_page.text(QRectF(165, 11, 25, 5), QLocale().toString(m_now.time(), QLocale::ShortFormat), false,
            Qt::AlignRight | Qt::AlignVCenter);
        m_page.line(16);
        const QString fields[3][2] = { { h.AField, h.AValue }, { h.BField, h.BValue }, { h.CField, h.CValue } };
        for (int i = 0; i < 3; ++i) {
            m_page.text(QRectF(0, 18 + 5 * i, 66, 5), fields[i][0], true, Qt::AlignRight | Qt::AlignVCenter);
            m_page.text(QRectF(67, 18 + 5 * i, 113, 5), fields[i][1], true, Qt::AlignLeft | Qt::AlignVCenter);
        }
        m_page.line(36);
        // Rows begin 1 mm below the rule at 36 mm.
        m_y = 37;
    }
    void footer()
    {
        // The page number is always set in Arial, apart from the report families.
        m_page.text(QRectF(80, m_page.pageHeight() - 6, 20, 6), QString::number(m_page.page()), true, Qt::AlignCenter,
            13, QStringLiteral("Arial"));
    }
    void newPage()
    {
        footer();
        startPage();
    }
    void ensureRoom(double height)
    {
        // The last 6 mm hold the page number: on a 267.4 mm paint area the limit is 261.4, so a 7
        // mm row at y 255 would end at 262 and goes to a new page.
        if (m_y + height > m_page.pageHeight() - 6)
            newPage();
    }

    PageWriter m_page;
    const PrintData &m_data;
    QDateTime m_now;
    double m_y = 0;
};

} // namespace

bool RenderReport(const PrintData &data, QPagedPaintDevice &device, const QDateTime &now, const QPageRanges &pages)
{
    return Pager(device, data, now, pages).run();
}

bool RenderPdf(const PrintData &data, const QDateTime &now, QByteArray *pdfBytes)
{
    // The lambda leaves the page range at its default, so every page is painted.
    return RenderPdfBytes(
        [&](QPagedPaintDevice &device) { return RenderReport(data, device, now); }, data.Header.Title, pdfBytes);
}

bool WritePdf(
    const PrintData &data, const QString &path, const QDateTime &now, const LanguageTexts &texts, QString *error)
{
    return SavePdf([&](QPagedPaintDevice &device) { return RenderReport(data, device, now); }, data.Header.Title, path,
        texts, error);
}
