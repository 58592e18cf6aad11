#include "core/text/IniFile.h"

#include "core/files/SafeFile.h"

#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <functional>

namespace
{

constexpr int MaxValueLength = 2047;
const QByteArray Bom("\xEF\xBB\xBF", 3);

// A line without the blanks around it and without byte order marks before
// it: a file saved with several marks still finds its first section and key.
QString bareLine(const QString &line)
{
    QString out = line.trimmed();
    qsizetype marks = 0;
    while (marks < out.size() && out[marks] == QChar(0xFEFF))
        ++marks;
    return marks ? out.mid(marks).trimmed() : out;
}

bool isSectionLine(const QString &trimmed, QString *name)
{
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    const int close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = trimmed.mid(1, close - 1).trimmed();
    return true;
}

// Splits "key=value"; false for a comment, a section or a line without "=".
bool splitKeyLine(const QString &line, QString *key, QString *value)
{
    const QString trimmed = bareLine(line);
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('[')))
        return false;
    const int eq = trimmed.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = trimmed.left(eq).trimmed();
    if (value)
        *value = trimmed.mid(eq + 1).trimmed();
    return true;
}

QString unquote(QString v)
{
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v.left(MaxValueLength);
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString IniFile::decode(const QByteArray &bytes, Encoding *used)
{
    if (bytes.startsWith(Bom)) {
        if (used)
            *used = Encoding::Utf8Bom;
        // One mark names the encoding; a second one is text (fromUtf8 would
        // drop it, and each save would lose one more).
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return utf8.decode(bytes.mid(3));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (used)
            *used = Encoding::Utf8;
        return text;
    }
    if (used)
        *used = Encoding::Gb18030;
    QStringDecoder gb("GB18030");
    if (gb.isValid())
        return gb.decode(bytes);
    return QString::fromLatin1(bytes);
}

QByteArray IniFile::encode(const QString &text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8Bom: return Bom + text.toUtf8();
    case Encoding::Gb18030: {
        QStringEncoder gb("GB18030");
        if (gb.isValid())
            return gb.encode(text);
        return text.toLatin1();
    }
    default: return text.toUtf8();
    }
}

bool IniFile::load(const QString &path)
{
    m_lines.clear();
    m_exists = false;
    m_refusedPath.clear();
    m_problem.clear();
    QByteArray bytes;
    QString reason;
    if (!ReadRegularFile(path, FileKind::Ini, &bytes, &reason)) {
        if (reason != QLatin1String(FileReason::Missing)) {
            m_refusedPath = path;
            m_problem = reason;
        }
        return false;
    }
    // Text files hold no control bytes but tabs and line ends: a file with
    // others is damaged (or no settings file at all), and reads as empty.
    for (const char c : bytes)
        if ((uchar(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) {
            m_refusedPath = path;
            m_problem = QString::fromLatin1(FileReason::NotText);
            return false;
        }
    loadBytes(bytes);
    m_exists = true;
    return true;
}

void IniFile::loadBytes(const QByteArray &bytes)
{
    const QString text = decode(bytes, &m_encoding);
    m_newline = text.contains(QLatin1String("\r\n")) || !text.contains(QLatin1Char('\n')) ? QStringLiteral("\r\n")
                                                                                          : QStringLiteral("\n");
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_lines = normal.split(QLatin1Char('\n'));
    if (!m_lines.isEmpty() && m_lines.back().isEmpty())
        m_lines.removeLast();
    // Carriage returns left at a line's end (a file of mixed line ends) would
    // be written back as the first half of a CRLF and read again as a line end.
    for (QString &line : m_lines)
        while (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    m_exists = true;
}

namespace
{

// Hands each key line of the section (every section of that name) to take,
// key and raw value, until take returns true.
void scanSection(const QStringList &lines, const QString &section,
    const std::function<bool(const QString &key, const QString &value)> &take)
{
    bool inSection = false;
    for (const QString &line : lines) {
        QString name;
        if (isSectionLine(bareLine(line), &name)) {
            inSection = sameName(name, section);
            continue;
        }
        QString k, v;
        if (inSection && splitKeyLine(line, &k, &v) && take(k, v))
            return;
    }
}

} // namespace

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    std::optional<QString> found;
    scanSection(m_lines, section, [&](const QString &k, const QString &v) {
        if (sameName(k, key))
            found = unquote(v);
        return found.has_value();
    });
    return found;
}

QList<QPair<QString, QString>> IniFile::entries(const QString &section) const
{
    QList<QPair<QString, QString>> out;
    // The first of a key's lines counts, as for value(); a language file's
    // section holds hundreds of keys, so the keys seen are looked up, not searched.
    QSet<QString> seen;
    scanSection(m_lines, section, [&](const QString &k, const QString &v) {
        const QString folded = k.toCaseFolded();
        if (!seen.contains(folded)) {
            seen.insert(folded);
            out.append({ k, unquote(v) });
        }
        return false;
    });
    return out;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    return value(section, key).value_or(def);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString newLine = key + QLatin1Char('=') + value;
    int sectionAt = -1;
    int lastKeyLine = -1; // last non-blank line of the section
    for (int i = 0; i < m_lines.size(); ++i) {
        QString name;
        if (isSectionLine(bareLine(m_lines[i]), &name)) {
            if (sectionAt >= 0)
                break;
            if (sameName(name, section)) {
                sectionAt = i;
                lastKeyLine = i;
            }
            continue;
        }
        if (sectionAt < 0)
            continue;
        QString k;
        if (splitKeyLine(m_lines[i], &k, nullptr) && sameName(k, key)) {
            m_lines[i] = newLine;
            return;
        }
        if (!m_lines[i].trimmed().isEmpty())
            lastKeyLine = i;
    }
    if (sectionAt < 0) {
        if (!m_lines.isEmpty() && !m_lines.back().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(newLine);
        return;
    }
    m_lines.insert(lastKeyLine + 1, newLine);
}

QByteArray IniFile::toBytes() const
{
    QString text = m_lines.join(m_newline);
    if (!m_lines.isEmpty())
        text += m_newline;
    return encode(text, Encoding::Utf8Bom);
}

bool IniFile::save(const QString &path, QString *error) const
{
    QString reason;
    if (!m_refusedPath.isEmpty() && SameFile(path, m_refusedPath))
        reason = m_problem == FileTooLargeReason(FileKind::Ini) ? m_problem
                                                                : QString::fromLatin1(FileReason::NotSavedOver);
    else if (WriteFileAtomically(path, toBytes(), &reason))
        return true;
    if (error)
        *error = reason;
    return false;
}
