#include "core/image/CsvText.h"

#include <QStringDecoder>

CsvDocument ReadCsv(const QByteArray &bytes)
{
    // Exactly one byte order mark goes: a second one is the first field's text
    // (QString::fromUtf8 drops one of its own, and then a check would drop another).
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(marked ? bytes.mid(3) : bytes);

    CsvDocument doc;
    CsvRecord record;
    QString field;
    bool inQuotes = false;
    bool quoted = false; // the current field began with a quote
    int line = 1;
    int quoteLine = 0;
    record.line = line;

    auto endField = [&] {
        record.fields.append(field);
        field.clear();
        quoted = false;
    };
    auto endRecord = [&] {
        const bool blank = record.fields.isEmpty() && field.isEmpty() && !quoted;
        if (!blank) {
            endField();
            doc.records.append(record);
        }
        record = CsvRecord();
        field.clear();
        quoted = false;
    };

    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        // CRLF, LF and CR each end one line.
        const bool lineEnd = c == QLatin1Char('\n') || c == QLatin1Char('\r');
        if (lineEnd && c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else if (lineEnd) {
                field += QLatin1Char('\n');
                ++line;
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && field.isEmpty() && !quoted) {
            inQuotes = quoted = true;
            quoteLine = line;
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (lineEnd) {
            endRecord();
            record.line = ++line;
        } else {
            field += c;
        }
    }
    if (inQuotes) {
        doc.unclosedQuoteLine = quoteLine;
        doc.records.clear();
        return doc;
    }
    endRecord();
    return doc;
}

QString CsvLine(const QStringList &fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields) {
        if (f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('"')) || f.contains(QLatin1Char('\n'))
            || f.contains(QLatin1Char('\r'))) {
            QString q = f;
            q.replace(QLatin1String("\""), QLatin1String("\"\""));
            out.append(QLatin1Char('"') + q + QLatin1Char('"'));
        } else {
            out.append(f);
        }
    }
    return out.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}
