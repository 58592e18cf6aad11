// INI files: any bytes read; a key written reads back as written; what the
// program writes reads back to the same lines and writes the same bytes again
// (UTF-8 with a byte order mark); text in either encoding reads as it was.

#include "FuzzCommon.h"

#include "core/text/IniFile.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace
{
// Section, key and value texts a user or the program could write on one line.
bool writable(const QString &s, bool isValue)
{
    if (s != s.trimmed() || s.size() > 2047)
        return false;
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.isSurrogate() || c == QChar(0xFFFD) || c == QChar(0xFEFF))
            return false;
    if (isValue)
        return s.size() < 2 || !(s.front() == s.back() && (s.front() == '"' || s.front() == '\''));
    return !s.isEmpty() && !s.contains('=') && !s.contains(']') && !s.startsWith(';') && !s.startsWith('[');
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const uint8_t mode = in.byte();
    // Three short texts, then the file.
    const QString section = QString::fromUtf8(in.take(in.byte() % 32));
    const QString key = QString::fromUtf8(in.take(in.byte() % 32));
    const QString value = QString::fromUtf8(in.take(in.byte() % 64));
    const QByteArray file = in.rest();

    // The file's text in a chosen encoding reads as that text (a text that
    // starts with a byte order mark of its own is not one a user writes).
    const QString text = QString::fromUtf8(file);
    if ((mode & 1) && !text.startsWith(QChar(0xFEFF))) {
        const bool gbk = mode & 2;
        QByteArray bytes = gbk ? QStringEncoder("GB18030").encode(text) : QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        IniFile::Encoding used;
        const QString decoded = IniFile::decode(bytes, &used);
        if (!gbk) {
            FUZZ_CHECK(used == IniFile::Encoding::Utf8Bom && decoded == text);
        } else if (used == IniFile::Encoding::Gb18030) {
            FUZZ_CHECK(decoded == text);
        } else {
            // Unmarked bytes that are valid UTF-8 are taken as UTF-8: the reason files are written with a mark.
            FUZZ_CHECK(used == IniFile::Encoding::Utf8 || used == IniFile::Encoding::Utf8Bom);
        }
    }

    IniFile ini;
    ini.loadBytes(file);
    if (writable(section, false) && writable(key, false) && writable(value, true)) {
        ini.writeString(section, key, value);
        FUZZ_CHECK(ini.value(section, key) == value);
    }
    const QByteArray written = ini.toBytes();
    FUZZ_CHECK(written.startsWith("\xEF\xBB\xBF"));
    IniFile back;
    back.loadBytes(written);
    FUZZ_CHECK(back.encoding() == IniFile::Encoding::Utf8Bom);
    FUZZ_CHECK(back.toBytes() == written);
    if (writable(section, false) && writable(key, false) && writable(value, true))
        FUZZ_CHECK(back.value(section, key) == value);
    for (const QString &s : { section, QStringLiteral("SysInfo"), QStringLiteral("Language") })
        FUZZ_CHECK(back.entries(s) == ini.entries(s));
    return 0;
}
