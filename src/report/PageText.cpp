#include "report/PageText.h"

#include <QDate>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace
{

// True when the text has Chinese characters and the first family that has
// them has no bold face: such text is emboldened by drawing it twice.
bool needsEmbolden(const QStringList &families, const QString &s)
{
    if (std::none_of(s.begin(), s.end(), [](QChar c) { return c.unicode() >= 0x2E80; }))
        return false;
    for (const QString &f : families)
        if (QFontDatabase::writingSystems(f).contains(QFontDatabase::SimplifiedChinese)) {
            const QStringList styles = QFontDatabase::styles(f);
            return std::none_of(styles.begin(), styles.end(),
                [&](const QString &style) { return QFontDatabase::weight(f, style) >= QFont::Bold; });
        }
    return true;
}

} // namespace

QStringList ReportFamilies()
{
    const QStringList installed = QFontDatabase::families();
    for (const char *f : { "SimSun", "宋体" })
        if (installed.contains(QString::fromUtf8(f)))
            return { QString::fromUtf8(f) };
    QStringList out;
    for (const char *f : { "DejaVu Sans", "WenQuanYi Micro Hei", "Noto Sans CJK SC" })
        if (installed.contains(QString::fromUtf8(f)))
            out << QString::fromUtf8(f);
    return out.isEmpty() ? QStringList { QFont().family() } : out;
}

QString ReportDate(const QDate &date)
{
    QChar separator = QLatin1Char('/');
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
    f.setPointSizeF(pixels * 72.0 / 96.0);
    f.setBold(bold);
    // No ligatures: "ff" in a checksum or "fi" in "file" must stay letters a
    // search or a copy from the PDF finds.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

void DrawReportText(QPainter &painter, QPaintDevice &device, const QRectF &box, const QString &text, int flags,
    bool bold, const QStringList &families)
{
    painter.drawText(box, flags, text);
    if (bold && needsEmbolden(families, text)) {
        const QFontMetricsF metrics(painter.font(), &device);
        const QRectF bounds = metrics.boundingRect(box, flags, text);
        QPainterPath outline;
        outline.addText(QPointF(bounds.left(), bounds.top() + metrics.ascent()), painter.font(), text);
        painter.strokePath(outline, QPen(painter.pen().color(), metrics.height() / 24));
    }
}
