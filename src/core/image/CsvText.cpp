#include "core/image/CsvText.h"

#include <QStringDecoder>

namespace
{

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

bool endsField(char c)
{
    return c == ',' || isLineEnd(c);
}

} // namespace

CsvReader::CsvReader(QByteArrayView text)
    : m_text(text)
    // Exactly one byte order mark goes: a second one is the first field's text.
    , m_start(text.startsWith("\xEF\xBB\xBF") ? 3 : 0)
    , m_pos(m_start)
{
}

void CsvReader::rewind()
{
    m_pos = m_start;
    m_line = 1;
    m_recordLine = 0;
    m_fieldsLeft = false;
    m_unclosedQuoteLine = 0;
}

bool CsvReader::nextRecord()
{
    QByteArrayView passed;
    while (m_fieldsLeft)
        nextField(&passed);
    if (m_unclosedQuoteLine)
        return false;
    // CRLF, LF and CR each end one line; an empty line is no record.
    const char *t = m_text.data();
    const qsizetype n = m_text.size();
    while (m_pos < n && isLineEnd(t[m_pos])) {
        m_pos += t[m_pos] == '\r' && m_pos + 1 < n && t[m_pos + 1] == '\n' ? 2 : 1;
        ++m_line;
    }
    if (m_pos >= n)
        return false;
    m_recordLine = m_line;
    m_fieldsLeft = true;
    return true;
}

bool CsvReader::nextField(QByteArrayView *field)
{
    if (!m_fieldsLeft)
        return false;
    const char *t = m_text.data();
    const qsizetype n = m_text.size();
    qsizetype p = m_pos;
    if (p < n && t[p] == '"') {
        const int quoteLine = m_line;
        // The pieces of the field: while each follows the one before in the
        // text, the field is a view of the text; otherwise the buffer holds it.
        qsizetype from = -1, to = -1;
        bool buffered = false;
        auto toBuffer = [&] {
            if (!buffered)
                m_buffer.assign(from < 0 ? t : t + from, size_t(from < 0 ? 0 : to - from));
            buffered = true;
        };
        auto take = [&](qsizetype a, qsizetype b) {
            if (a == b)
                return;
            if (!buffered && from < 0) {
                from = a;
                to = b;
            } else if (!buffered && to == a) {
                to = b;
            } else {
                toBuffer();
                m_buffer.append(t + a, size_t(b - a));
            }
        };
        for (++p;;) {
            qsizetype q = p;
            while (q < n && t[q] != '"' && !isLineEnd(t[q]))
                ++q;
            take(p, q);
            if (q == n) {
                m_unclosedQuoteLine = quoteLine;
                m_fieldsLeft = false;
                m_pos = n;
                return false;
            }
            if (t[q] == '"') {
                if (q + 1 < n && t[q + 1] == '"') { // a doubled quote is one
                    take(q, q + 1);
                    p = q + 2;
                    continue;
                }
                p = q + 1; // the closing quote
                break;
            }
            ++m_line; // a line break inside the quotes is "\n"
            if (t[q] == '\n') {
                take(q, q + 1);
                p = q + 1;
            } else {
                toBuffer();
                m_buffer.push_back('\n');
                p = q + 1 < n && t[q + 1] == '\n' ? q + 2 : q + 1;
            }
        }
        // Text after the closing quote, quotes and all, as it stands.
        qsizetype q = p;
        while (q < n && !endsField(t[q]))
            ++q;
        take(p, q);
        p = q;
        *field = buffered ? QByteArrayView(m_buffer.data(), qsizetype(m_buffer.size()))
            : from >= 0   ? QByteArrayView(t + from, to - from)
                          : QByteArrayView();
    } else {
        qsizetype q = p;
        while (q < n && !endsField(t[q]))
            ++q;
        *field = QByteArrayView(t + p, q - p);
        p = q;
    }
    if (p < n && t[p] == ',') {
        m_pos = p + 1;
        return true;
    }
    // The line end, or the end of the text, ends the record.
    m_fieldsLeft = false;
    if (p < n) {
        p += t[p] == '\r' && p + 1 < n && t[p + 1] == '\n' ? 2 : 1;
        ++m_line;
    }
    m_pos = p;
    return true;
}

QString CsvReader::decode(QByteArrayView field)
{
    // QString::fromUtf8 would drop a byte order mark the field starts with.
    if (field.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(
            QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
        return utf8.decode(field);
    }
    return QString::fromUtf8(field);
}

CsvDocument ReadCsv(const QByteArray &bytes)
{
    CsvDocument doc;
    CsvReader reader(bytes);
    QByteArrayView field;
    while (reader.nextRecord()) {
        CsvRecord record;
        record.line = reader.line();
        while (reader.nextField(&field))
            record.fields.append(CsvReader::decode(field));
        doc.records.append(record);
    }
    if (reader.unclosedQuoteLine()) {
        doc.unclosedQuoteLine = reader.unclosedQuoteLine();
        doc.records.clear();
    }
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
