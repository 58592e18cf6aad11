#pragma once
// Initialisation files as the program's settings and language files use them.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Reads and writes INI files: case-insensitive section and key names, values
// trimmed and stripped of matching quotes, ";" comments, values cut at 2047
// characters. Writing one key leaves every other line of the file as it was.
// A file with a byte order mark is UTF-8; one without is decoded as UTF-8
// when valid, otherwise as GB18030 (GBK). Files are always written as UTF-8
// with a byte order mark, so what the program writes reads back unchanged
// (GBK bytes can also be valid UTF-8; a marked file is never guessed).
class IniFile
{
public:
    enum class Encoding { Utf8, Utf8Bom, Gb18030 };

    IniFile() = default;
    explicit IniFile(const QString &path) { load(path); }

    // Loads the file; a missing file reads as empty. A file that is there but
    // cannot be used (unreadable, a folder, over the size limit, binary bytes)
    // reads as empty too, problem() says why, and save refuses to replace it:
    // what it holds would be lost.
    bool load(const QString &path);
    // Why the file that was loaded could not be used; empty when it was read
    // or is not there.
    QString problem() const { return m_problem; }
    // Parses text already held in memory (for tests and shipped defaults).
    void loadBytes(const QByteArray &bytes);

    std::optional<QString> value(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &def) const;
    // Every key of a section with its value, in file order (first of duplicates wins).
    QList<QPair<QString, QString>> entries(const QString &section) const;

    // Sets one key, replacing its line or adding it at the end of its section.
    void writeString(const QString &section, const QString &key, const QString &value);
    // Writes the file as UTF-8 with a byte order mark; on failure returns false and sets error.
    bool save(const QString &path, QString *error = nullptr) const;
    QByteArray toBytes() const;

    // The encoding the file was read in.
    Encoding encoding() const { return m_encoding; }
    // Whether there was a file to read.
    bool found() const { return m_exists; }

    static QString decode(const QByteArray &bytes, Encoding *used = nullptr);
    static QByteArray encode(const QString &text, Encoding encoding);

private:
    QStringList m_lines;
    Encoding m_encoding = Encoding::Utf8;
    bool m_exists = false;
    QString m_refusedPath; // there, but not read: never saved over
    QString m_problem;
    QString m_newline = QStringLiteral("\r\n");
};
